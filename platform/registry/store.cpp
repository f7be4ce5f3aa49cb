// The registry's SQLite database (see store.h): transactions, keys and
// values. The other concerns of the store live beside it (store_internal.h).
//
// Layout: reg_keys holds the tree (parent 0 is the hive's root), reg_values
// the typed values. Names are stored as their UTF-16 little-endian bytes, and
// beside each name its ASCII-folded form, which is what lookups and the
// uniqueness rules use.
//
// The database uses SQLite's rollback journal with synchronous=FULL: a
// writer killed at any moment leaves either the old or the new state, and
// the next opener rolls an interrupted transaction back. Writers take the
// write lock at the start of their transaction (BEGIN IMMEDIATE) so that two
// processes wait for each other through the busy timeout instead of failing
// on a lock upgrade.
//
// The store opens nothing through a symbolic link: the settings folder and
// the file are opened with O_NOFOLLOW and must belong to the user, and SQLite
// is given the file's path with every link in the folders above resolved, so
// that its own no-follow flag refuses a link that appears later.
#include "platform/registry/store.h"

#include <cstdint>
#include <vector>

#include "platform/core/text.h"
#include "platform/registry/store_internal.h"

namespace platform::registry {
namespace {

using namespace store;

std::vector<std::uint8_t> Bytes(const std::u16string& text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    for (char16_t u : text) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

std::vector<std::uint8_t> FoldedBytes(const std::u16string& text) {
    return Bytes(AsciiLower(text));
}

// --- Transactions --------------------------------------------------------------

// Runs `body` inside one transaction on the current connection. Damage found on
// the way (confirmed by a look at the file) sets the file aside, and the body
// runs once more on the fresh file (where the keys it names no longer exist).
template <class Body>
DWORD Transaction(bool write, Body body);

template <class Body>
DWORD RunTransaction(bool write, Body body) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Connection* c = nullptr;
        Result r = Open(&c);
        if (!r.ok()) return r.error;
        sqlite3_busy_timeout(c->db(), EffectiveBusyTimeoutMs());
        int rc = sqlite3_exec(c->db(), write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            r = body(*c);
            if (r.ok()) {
                rc = sqlite3_exec(c->db(), "COMMIT", nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) r = Result::Sqlite(rc);
            }
        } else {
            r = Result::Sqlite(rc);
        }
        if (!sqlite3_get_autocommit(c->db())) sqlite3_exec(c->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (r.ok() || !MayBeDamage(r.sqlite) || attempt == 1) return r.error;
        const Location where = c->where();
        const dev_t dev = c->dev();
        const ino_t ino = c->ino();
        DropCached();
        Result moved = SetAside(where, dev, ino, r);
        if (!moved.ok()) return moved.error;
    }
    return ERROR_BADDB;
}

template <class Body>
DWORD Transaction(bool write, Body body) {
    return NoteBusy(RunTransaction(write, body));
}

// SQLITE_TOOBIG for more bytes than SQLite takes in one value, which leaves
// the parameter NULL. Names are far shorter; a value's data may not be.
int BindBytes(sqlite3_stmt* s, int index, const std::uint8_t* data, std::size_t size) {
    // An empty blob, not NULL: bind_blob with no data would store NULL.
    if (size == 0) return sqlite3_bind_zeroblob(s, index, 0);
    return sqlite3_bind_blob64(s, index, data, size, SQLITE_TRANSIENT);
}

int BindBytes(sqlite3_stmt* s, int index, const std::vector<std::uint8_t>& bytes) {
    return BindBytes(s, index, bytes.data(), bytes.size());
}

// The id of the key at `path` (0 for the root), or ERROR_FILE_NOT_FOUND.
Result FindKey(Connection& c, const KeyPath& path, bool create, sqlite3_int64* id) {
    sqlite3_int64 current = 0;
    for (const std::u16string& name : path) {
        int rc = SQLITE_OK;
        sqlite3_stmt* s = c.Statement("SELECT id FROM reg_keys WHERE parent=?1 AND fold=?2", &rc);
        if (!s) return Result::Sqlite(rc);
        sqlite3_bind_int64(s, 1, current);
        BindBytes(s, 2, FoldedBytes(name));
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            current = sqlite3_column_int64(s, 0);
            sqlite3_reset(s);
            continue;
        }
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) return Result::Sqlite(rc);
        if (!create) return Result::Error(ERROR_FILE_NOT_FOUND);
        sqlite3_stmt* ins = c.Statement("INSERT INTO reg_keys(parent, name, fold) VALUES(?1, ?2, ?3)", &rc);
        if (!ins) return Result::Sqlite(rc);
        sqlite3_bind_int64(ins, 1, current);
        BindBytes(ins, 2, Bytes(name));
        BindBytes(ins, 3, FoldedBytes(name));
        rc = sqlite3_step(ins);
        sqlite3_reset(ins);
        if (rc != SQLITE_DONE) return Result::Sqlite(rc);
        current = sqlite3_last_insert_rowid(c.db());
    }
    *id = current;
    return Result::Ok();
}

// FindKey for a key that a handle names: missing means it was removed.
Result FindHandleKey(Connection& c, const KeyPath& path, sqlite3_int64* id) {
    Result r = FindKey(c, path, false, id);
    if (r.error == ERROR_FILE_NOT_FOUND) r.error = ERROR_KEY_DELETED;
    return r;
}

}  // namespace

std::uint32_t KeyExists(const KeyPath& path) {
    return Transaction(false, [&](Connection& c) {
        sqlite3_int64 id = 0;
        return FindKey(c, path, false, &id);
    });
}

std::uint32_t CreateKey(const KeyPath& path) {
    // Most calls find every level already there: look first without taking
    // the write lock.
    if (KeyExists(path) == ERROR_SUCCESS) return ERROR_SUCCESS;
    return Transaction(true, [&](Connection& c) {
        sqlite3_int64 id = 0;
        return FindKey(c, path, true, &id);
    });
}

std::uint32_t GetValue(const KeyPath& key, const std::u16string& name, std::uint32_t* type,
                       std::vector<std::uint8_t>* data) {
    return Transaction(false, [&](Connection& c) {
        sqlite3_int64 id = 0;
        Result r = FindHandleKey(c, key, &id);
        if (!r.ok()) return r;
        int rc = SQLITE_OK;
        sqlite3_stmt* s = c.Statement("SELECT type, data FROM reg_values WHERE key=?1 AND fold=?2", &rc);
        if (!s) return Result::Sqlite(rc);
        sqlite3_bind_int64(s, 1, id);
        BindBytes(s, 2, FoldedBytes(name));
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            *type = static_cast<std::uint32_t>(sqlite3_column_int64(s, 0));
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 1));
            const int size = sqlite3_column_bytes(s, 1);
            data->assign(bytes, bytes + (bytes ? size : 0));
            r = Result::Ok();
        } else {
            r = rc == SQLITE_DONE ? Result::Error(ERROR_FILE_NOT_FOUND) : Result::Sqlite(rc);
        }
        sqlite3_reset(s);
        return r;
    });
}

std::uint32_t SetValue(const KeyPath& key, const std::u16string& name, std::uint32_t type,
                       const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) return ERROR_INVALID_PARAMETER;
    return Transaction(true, [&](Connection& c) {
        sqlite3_int64 id = 0;
        Result r = FindHandleKey(c, key, &id);
        if (!r.ok()) return r;
        int rc = SQLITE_OK;
        sqlite3_stmt* s = c.Statement(
            "INSERT INTO reg_values(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key, fold) DO UPDATE SET name=excluded.name, type=excluded.type, data=excluded.data",
            &rc);
        if (!s) return Result::Sqlite(rc);
        sqlite3_bind_int64(s, 1, id);
        BindBytes(s, 2, Bytes(name));
        BindBytes(s, 3, FoldedBytes(name));
        sqlite3_bind_int64(s, 4, type);
        rc = BindBytes(s, 5, data, size);
        if (rc != SQLITE_OK) return Result::Sqlite(rc);
        rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE ? Result::Ok() : Result::Sqlite(rc);
    });
}

std::uint32_t DeleteValue(const KeyPath& key, const std::u16string& name) {
    return Transaction(true, [&](Connection& c) {
        sqlite3_int64 id = 0;
        Result r = FindHandleKey(c, key, &id);
        if (!r.ok()) return r;
        int rc = SQLITE_OK;
        sqlite3_stmt* s = c.Statement("DELETE FROM reg_values WHERE key=?1 AND fold=?2", &rc);
        if (!s) return Result::Sqlite(rc);
        sqlite3_bind_int64(s, 1, id);
        BindBytes(s, 2, FoldedBytes(name));
        rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) return Result::Sqlite(rc);
        return sqlite3_changes(c.db()) > 0 ? Result::Ok() : Result::Error(ERROR_FILE_NOT_FOUND);
    });
}

std::uint32_t CheckIntegrity() {
    return Transaction(false, [](Connection& c) {
        bool whole = false;
        const int rc = RunCheck(c.db(), "PRAGMA integrity_check", &whole);
        if (rc != SQLITE_OK) return Result::Sqlite(rc);
        return whole ? Result::Ok() : Result::Error(ERROR_BADDB);
    });
}

}  // namespace platform::registry
