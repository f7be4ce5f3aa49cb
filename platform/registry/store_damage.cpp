// The look at a database file that decides whether it is damaged: readable
// as a database, writable, the store's own tables, every page and index
// whole (see store_internal.h).
#include "platform/registry/store_internal.h"

namespace platform::registry::store {
// Reads the schema, which is where SQLite first looks at the file's pages.
// Besides SQLITE_NOTADB and SQLITE_CORRUPT, a damaged file can give a plain
// SQLITE_ERROR here (a header naming a file format SQLite does not know):
// the statement is fixed, so this counts as not being a database too. A
// lock, an I/O error or a want of memory does not.
int Probe(sqlite3* db) {
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return (rc & 0xFF) == SQLITE_ERROR ? SQLITE_NOTADB : rc;
}

namespace {

// Whether SQLite can still have a megabyte. When it can, a want of memory met
// on the way was not the process's: a schema that cannot be read for want of
// memory asks for an absurd amount (a record that claims an absurd size),
// which only a damaged file does.
bool MemoryToSpare() {
    void* block = sqlite3_malloc64(1 << 20);
    sqlite3_free(block);
    return block != nullptr;
}

}  // namespace

// Runs one of SQLite's check pragmas; `whole` tells whether it found no
// fault. Returns the SQLite result of reading the file. The pragmas report a
// page they could not read for want of memory as a fault of the file, so a
// report of faults made while SQLite cannot have memory is not believed
// (SQLITE_NOMEM).
int RunCheck(sqlite3* db, const char* pragma, bool* whole) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
    *whole = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            *whole = text != nullptr && std::string(text) == "ok";
            rc = *whole || MemoryToSpare() ? SQLITE_OK : SQLITE_NOMEM;
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// Reads every page of the file: SQLITE_CORRUPT when one of them is damaged,
// else the result of reading (a lock, an I/O error).
int CheckPages(sqlite3* db) {
    bool whole = false;
    const int rc = RunCheck(db, "PRAGMA quick_check", &whole);
    return rc == SQLITE_OK && !whole ? SQLITE_CORRUPT : rc;
}

namespace {

// The shape of the tables under the store's names in `db`, as one text: their
// columns, their indexes and the columns of those, and anything else made on
// them (triggers).
int TableShape(sqlite3* db, std::string* shape) {
    constexpr const char* kShape =
        "SELECT m.type, m.name, x.cid, x.name, x.type, x.\"notnull\", x.dflt_value, x.pk, x.hidden "
        "FROM sqlite_master m, pragma_table_xinfo(m.name) x WHERE m.tbl_name IN ('reg_keys', 'reg_values') "
        "UNION ALL SELECT m.type, m.name, i.seqno, i.name, i.coll, i.\"desc\", i.cid, i.key, NULL "
        "FROM sqlite_master m, pragma_index_xinfo(m.name) i WHERE m.tbl_name IN ('reg_keys', 'reg_values') "
        "UNION ALL SELECT type, name, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM sqlite_master "
        "WHERE tbl_name IN ('reg_keys', 'reg_values') ORDER BY 1, 2, 3, 4";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, kShape, -1, &s, nullptr);
    shape->clear();
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(s); ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            *shape += text ? text : "\x01";  // NULL, apart from every text
            *shape += '\0';
        }
        *shape += '\n';
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The shape of the tables this store makes: TableShape of a database made
// in memory for the purpose.
int StoreShape(std::string* shape) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = TableShape(db, shape);
    sqlite3_close_v2(db);
    return rc;
}

// Looks at the file `db` holds open: Damaged when SQLite cannot read it as a
// database, when it will never write it, when tables under the store's names
// are not the store's, or when the integrity check (which, unlike the quick
// check, also compares every index with its table) finds a fault; Sound when
// none of these; Unknown when the look could not be made (a lock, an I/O
// error, a real want of memory), with SQLite's result in `rc`.
Verdict Examine(sqlite3* db, const std::string& path, int* rc) {
    *rc = Probe(db);
    if ((*rc & 0xFF) == SQLITE_NOMEM) return MemoryToSpare() ? Verdict::Damaged : Verdict::Unknown;
    if (*rc != SQLITE_OK) return IsDamage(*rc) ? Verdict::Damaged : Verdict::Unknown;
    // Opened for writing, a file the system lets this process write is read
    // only through its header (a write version SQLite does not know).
    if (sqlite3_db_readonly(db, "main") == 1 && access(path.c_str(), W_OK) == 0) return Verdict::Damaged;
    std::string shape, expected;
    *rc = TableShape(db, &shape);
    if (*rc != SQLITE_OK) return IsDamage(*rc) ? Verdict::Damaged : Verdict::Unknown;
    // No tables of the store's yet: PrepareSchema makes them.
    if (!shape.empty()) {
        *rc = StoreShape(&expected);
        if (*rc != SQLITE_OK) return Verdict::Unknown;
        if (shape != expected) return Verdict::Damaged;
    }
    bool whole = false;
    *rc = RunCheck(db, "PRAGMA integrity_check", &whole);
    if (*rc == SQLITE_OK) return whole ? Verdict::Sound : Verdict::Damaged;
    return IsDamage(*rc) ? Verdict::Damaged : Verdict::Unknown;
}

}  // namespace

Verdict CheckFile(const std::string& path, int* rc) {
    sqlite3* db = nullptr;
    *rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Verdict verdict = Verdict::Unknown;
    if (*rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, BusyTimeoutMs());
        verdict = Examine(db, path, rc);
    }
    sqlite3_close_v2(db);
    return verdict;
}

}  // namespace platform::registry::store
