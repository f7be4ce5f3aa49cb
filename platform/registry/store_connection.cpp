// The registry's kept database connection: opened on first use, checked
// and reopened when the file at the location changes, the schema made, the
// busy timeout applied (see store_internal.h).
#include "platform/registry/store_internal.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

namespace platform::registry::store {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, "
    "name BLOB NOT NULL, fold BLOB NOT NULL, UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS reg_values(key INTEGER NOT NULL, name BLOB NOT NULL, fold BLOB NOT NULL, "
    "type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, fold)) WITHOUT ROWID;";

namespace {

int g_busyTimeoutMs = 3000;

// After a call has waited the whole timeout for another process's lock and
// given up, the calls that follow soon after (the rest of a settings walk,
// the other captions) wait only briefly, so that a lock held for long stalls
// the GUI thread once rather than once per call. A call that does not meet
// the lock ends this.
constexpr int kAfterBusyWaitMs = 100;
constexpr auto kAfterBusyWindow = std::chrono::seconds(5);
std::optional<std::chrono::steady_clock::time_point> g_lastBusy;

std::unique_ptr<Connection>& cached() {
    static std::unique_ptr<Connection> connection;
    return connection;
}

}  // namespace

void DropCached() {
    std::unique_ptr<Connection>& c = cached();
    // A connection inherited through fork belongs to the parent: SQLite must
    // not touch it in the child, so the child forgets it without closing it.
    if (c && c->pid() != getpid()) {
        (void)c.release();
        return;
    }
    c.reset();
}

namespace {

// Opens the database in the settings folder `folder` (checked by OpenFolder):
// creates it owner-only when missing, refuses a link and a file of another
// user, tightens a wider mode, and hands the file to SQLite. The file is made
// here rather than by SQLite so that it never exists with wider permissions,
// not even for a moment.
Result OpenFile(int folder, const Location& where, std::unique_ptr<Connection>* out) {
    const std::string what = "the settings database " + where.path;
    const Descriptor fd(openat(folder, kFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        if (errno == ELOOP) return Result::Error(Refuse(what, "is a symbolic link"));
        return Result::Error(ErrnoToError(errno));
    }
    const DWORD checked = CheckOwned(fd.get(), what, 0600);
    if (checked != ERROR_SUCCESS) return Result::Error(checked);
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return Result::Error(ErrnoToError(errno));

    // The store holds a handful of short values: SQLite's default bulk
    // page-cache allocation and lookaside buffers per connection would take
    // more memory than the whole database. Set once, before SQLite starts
    // (later calls are refused and change nothing).
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
        return true;
    }();
    (void)configured;

    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(where.realPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return Result::Sqlite(rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, EffectiveBusyTimeoutMs());
    *out = std::make_unique<Connection>(db, where, st.st_dev, st.st_ino);
    return Result::Ok();
}

// Makes sure the schema is there and the file is whole. Reading sqlite_master
// is also the first look at the file, so damage shows up here.
Result PrepareSchema(Connection& c) {
    int rc = Probe(c.db());
    if (rc != SQLITE_OK) return Result::Sqlite(rc);
    int prc = SQLITE_OK;
    sqlite3_stmt* s =
        c.Statement("SELECT count(*) FROM sqlite_master WHERE name IN ('reg_keys','reg_values')", &prc);
    if (!s) return Result::Sqlite(prc);
    rc = sqlite3_step(s);
    const int tables = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_reset(s);
    if (rc != SQLITE_ROW) return Result::Sqlite(rc);
    if (tables == 2) {
        // Every page is read once, when the file is opened: damage in a page
        // that the first reads happen not to touch would otherwise show only
        // after a save had gone into the damaged file.
        rc = CheckPages(c.db());
        return rc == SQLITE_OK ? Result::Ok() : Result::Sqlite(rc);
    }
    std::string script = std::string("BEGIN IMMEDIATE;") + kSchema + "COMMIT;";
    rc = sqlite3_exec(c.db(), script.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(c.db()))
        sqlite3_exec(c.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Result::Ok() : Result::Sqlite(rc);
}

}  // namespace

Result Open(Connection** out) {
    const std::string dir = SettingsFolder();
    if (dir.empty()) return Result::Error(ERROR_PATH_NOT_FOUND);
    Location where{DatabaseIn(dir), {}, {}};

    std::unique_ptr<Connection>& c = cached();
    if (c && c->pid() == getpid() && c->StillCurrent(where.path)) {
        *out = c.get();
        return Result::Ok();
    }
    DropCached();

    const DWORD made = MakeFolders(dir);
    if (made != ERROR_SUCCESS) return Result::Error(made);
    int folderFd = -1;
    const DWORD usable = OpenFolder(dir, &folderFd, &where.realFolder);
    const Descriptor folder(folderFd);
    if (usable != ERROR_SUCCESS) return Result::Error(usable);
    where.realPath = DatabaseIn(where.realFolder);

    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<Connection> fresh;
        Result r = OpenFile(folder.get(), where, &fresh);
        if (r.ok()) r = PrepareSchema(*fresh);
        if (r.ok()) {
            // Only now: the pragma reads the schema, so before PrepareSchema
            // it would wait out the busy timeout a second time under another
            // process's lock.
            sqlite3_exec(fresh->db(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
            ForgetRefusal();
            c = std::move(fresh);
            *out = c.get();
            return r;
        }
        const dev_t dev = fresh ? fresh->dev() : 0;
        const ino_t ino = fresh ? fresh->ino() : 0;
        fresh.reset();
        if (!MayBeDamage(r.sqlite) || attempt == 1) return r;
        Result moved = SetAside(where, dev, ino, r);
        if (!moved.ok()) return moved;
    }
    return Result::Error(ERROR_BADDB);
}

int EffectiveBusyTimeoutMs() {
    if (g_lastBusy && std::chrono::steady_clock::now() - *g_lastBusy < kAfterBusyWindow)
        return std::min(g_busyTimeoutMs, kAfterBusyWaitMs);
    return g_busyTimeoutMs;
}

int BusyTimeoutMs() {
    return g_busyTimeoutMs;
}

DWORD NoteBusy(DWORD result) {
    if (result == ERROR_BUSY)
        g_lastBusy = std::chrono::steady_clock::now();
    else
        g_lastBusy.reset();
    return result;
}

}  // namespace platform::registry::store

namespace platform::registry {

void SetBusyTimeoutMs(int ms) {
    store::g_busyTimeoutMs = ms;
    store::g_lastBusy.reset();
    std::unique_ptr<store::Connection>& c = store::cached();
    if (c && c->pid() == getpid()) sqlite3_busy_timeout(c->db(), ms);
}

void CloseDatabase() {
    store::DropCached();
}

}  // namespace platform::registry
