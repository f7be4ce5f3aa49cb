// The registry's SQLite database (see store.h). This is the only file that
// includes SQLite.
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

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

#include "platform/core/notice.h"
#include "platform/core/text.h"
#include "platform/winapi.h"

namespace platform::registry {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, "
    "name BLOB NOT NULL, fold BLOB NOT NULL, UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS reg_values(key INTEGER NOT NULL, name BLOB NOT NULL, fold BLOB NOT NULL, "
    "type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, fold)) WITHOUT ROWID;";

int busyTimeoutMs = 3000;

// After a call has waited the whole timeout for another process's lock and
// given up, the calls that follow soon after (the rest of a settings walk,
// the other captions) wait only briefly, so that a lock held for long stalls
// the GUI thread once rather than once per call. A call that does not meet
// the lock ends this.
constexpr int kAfterBusyWaitMs = 100;
constexpr auto kAfterBusyWindow = std::chrono::seconds(5);
std::optional<std::chrono::steady_clock::time_point> lastBusy;

int EffectiveBusyTimeoutMs() {
    if (lastBusy && std::chrono::steady_clock::now() - *lastBusy < kAfterBusyWindow)
        return std::min(busyTimeoutMs, kAfterBusyWaitMs);
    return busyTimeoutMs;
}

// --- Locations ---------------------------------------------------------------

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// The configuration folder: XDG_CONFIG_HOME when it is an absolute path (a
// relative one is ignored, as the XDG rules say), otherwise ~/.config.
std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    std::string home = HomeDirectory();
    return home.empty() ? std::string() : home + "/.config";
}

DWORD ErrnoToError(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_WRITE_FAULT;
    }
}

// Creates `dir` and its missing parents; folders made here are 0700.
DWORD MakeFolders(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
    if (errno != ENOENT) return ErrnoToError(errno);
    const std::size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        DWORD rc = MakeFolders(dir.substr(0, slash));
        if (rc != ERROR_SUCCESS) return rc;
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return ErrnoToError(errno);
    return ERROR_SUCCESS;
}

// A file descriptor closed at the end of its scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The last refusal told to the user, so that the calls of one run that meet
// the same refused location say so once.
std::string lastRefusal;

// A location the store will not use: the user is told why, once, and the
// call fails as on a folder it cannot reach.
DWORD Refuse(const std::string& what, const std::string& why) {
    const std::string message = what + " " + why + "; the settings are neither read nor saved";
    if (message != lastRefusal) Notice(message);
    lastRefusal = message;
    return ERROR_ACCESS_DENIED;
}

// Checks the settings folder (opened as one) or the file, opened without
// following a link: it must belong to the user, and the file must be a
// regular file; one of the user's own that others may use is tightened to
// `mode`. 0 when it can be used.
DWORD CheckOwned(int fd, const std::string& what, mode_t mode) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return ErrnoToError(errno);
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return Refuse(what, "is not a regular file");
    // Root included: a folder or file of another user is theirs to manage.
    if (st.st_uid != geteuid())
        return Refuse(what, "belongs to another user (uid " + std::to_string(st.st_uid) + ")");
    if ((st.st_mode & 077) != 0 && fchmod(fd, mode) != 0) return ErrnoToError(errno);
    return ERROR_SUCCESS;
}

// Opens the settings folder `dir` (made beforehand) without following a link
// and checks it; `real` is its path with the links of the folders above it
// resolved.
DWORD OpenFolder(const std::string& dir, int* fd, std::string* real) {
    *fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const std::string what = "the settings folder " + dir;
    if (*fd < 0) {
        const int e = errno;
        struct stat st {};
        if (lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return Refuse(what, "is a symbolic link");
        return ErrnoToError(e);
    }
    const DWORD checked = CheckOwned(*fd, what, 0700);
    if (checked != ERROR_SUCCESS) return checked;
    char* resolved = realpath(dir.c_str(), nullptr);
    if (resolved == nullptr) return ErrnoToError(errno);
    *real = resolved;
    std::free(resolved);
    // The resolved path must still name the folder just checked.
    struct stat opened {};
    struct stat named {};
    if (fstat(*fd, &opened) != 0 || lstat(real->c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino)
        return ERROR_PATH_NOT_FOUND;
    return ERROR_SUCCESS;
}

// --- SQLite results ----------------------------------------------------------

// What a look at the file itself reports as damage: SQLite cannot read it
// as a database, or one of its pages is damaged.
bool IsDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Failures of a call that may come from the file rather than from the call
// itself, so that the file is looked at (CheckFile) before anything is moved:
// damage; SQLITE_READONLY on a file this process opened for writing (its
// header names a write version SQLite does not know, or it was moved away
// under the connection); a constraint or type failure (the statements keep to
// the tables this store makes, so these point at a damaged index or record,
// or at other tables under the store's names); and memory SQLite could not
// have (a record that claims an absurd size asks for it). A value too large
// for SQLite is the call's own failure.
bool MayBeDamage(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_READONLY:
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_NOMEM:
            return true;
        default:
            return false;
    }
}

DWORD ToError(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW:
            return ERROR_SUCCESS;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ERROR_BUSY;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return ERROR_BADDB;
        case SQLITE_FULL:
            return ERROR_DISK_FULL;
        case SQLITE_NOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_CANTOPEN:
            return ERROR_ACCESS_DENIED;
        case SQLITE_IOERR:
            return ERROR_WRITE_FAULT;
        case SQLITE_TOOBIG:
            return ERROR_INVALID_PARAMETER;
        default:
            return ERROR_BADDB;
    }
}

// A failure that carries the SQLite result, so that damage can be told apart
// from every other failure.
struct Result {
    int sqlite = SQLITE_OK;
    DWORD error = ERROR_SUCCESS;
    static Result Ok() { return {}; }
    static Result Sqlite(int rc) { return {rc, ToError(rc)}; }
    static Result Error(DWORD e) { return {SQLITE_OK, e}; }
    bool ok() const { return error == ERROR_SUCCESS; }
};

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

// --- The connection -------------------------------------------------------------

// Where the database lies: the path as the user's folders name it (what the
// user is told about), and the settings folder and the file with the links of
// the folders above resolved (what is opened, locked and renamed).
struct Location {
    std::string path;
    std::string realFolder;
    std::string realPath;
};

class Connection {
public:
    Connection(sqlite3* db, Location where, dev_t dev, ino_t ino)
        : db_(db), where_(std::move(where)), dev_(dev), ino_(ino), pid_(getpid()) {}
    ~Connection() {
        for (auto& [sql, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    const Location& where() const { return where_; }
    pid_t pid() const { return pid_; }
    dev_t dev() const { return dev_; }
    ino_t ino() const { return ino_; }

    // Still the file at `path`? Another process may have set it aside, and a
    // link put in its place is not the file.
    bool StillCurrent(const std::string& path) const {
        if (path != where_.path) return false;
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
    }

    // A prepared statement, kept for the connection's life; reset on return.
    // The statements are fixed and fit the tables this store makes, so one
    // that does not compile (SQLITE_ERROR: a missing column, a missing unique
    // key) points at other tables under those names, and is reported as not
    // being a database (the look at the file decides).
    sqlite3_stmt* Statement(const char* sql, int* rc) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            *rc = SQLITE_OK;
            return it->second;
        }
        sqlite3_stmt* stmt = nullptr;
        *rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if ((*rc & 0xFF) == SQLITE_ERROR) *rc = SQLITE_NOTADB;
        if (*rc != SQLITE_OK) return nullptr;
        statements_.emplace(sql, stmt);
        return stmt;
    }

private:
    sqlite3* db_;
    Location where_;
    dev_t dev_;
    ino_t ino_;
    pid_t pid_;
    std::map<const char*, sqlite3_stmt*> statements_;
};

std::unique_ptr<Connection>& cached() {
    static std::unique_ptr<Connection> connection;
    return connection;
}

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

// Reads the schema, which is where SQLite first looks at the file's pages.
// Besides SQLITE_NOTADB and SQLITE_CORRUPT, a damaged file can give a plain
// SQLITE_ERROR here (a header naming a file format SQLite does not know):
// the statement is fixed, so this counts as not being a database too. A
// lock, an I/O error or a want of memory does not.
int Probe(sqlite3* db) {
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return (rc & 0xFF) == SQLITE_ERROR ? SQLITE_NOTADB : rc;
}

// Whether SQLite can still have a megabyte. When it can, a want of memory met
// on the way was not the process's: a schema that cannot be read for want of
// memory asks for an absurd amount (a record that claims an absurd size),
// which only a damaged file does.
bool MemoryToSpare() {
    void* block = sqlite3_malloc64(1 << 20);
    sqlite3_free(block);
    return block != nullptr;
}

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

// What the look at a file itself says about it.
enum class Verdict { Damaged, Sound, Unknown };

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

Verdict CheckFile(const std::string& path, int* rc) {
    sqlite3* db = nullptr;
    *rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Verdict verdict = Verdict::Unknown;
    if (*rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        verdict = Examine(db, path, rc);
    }
    sqlite3_close_v2(db);
    return verdict;
}

// Opens the database in the settings folder `folder` (checked by OpenFolder):
// creates it owner-only when missing, refuses a link and a file of another
// user, tightens a wider mode, and hands the file to SQLite. The file is made
// here rather than by SQLite so that it never exists with wider permissions,
// not even for a moment.
Result OpenFile(int folder, const Location& where, std::unique_ptr<Connection>* out) {
    const std::string what = "the settings database " + where.path;
    const Descriptor fd(openat(folder, "registry.sqlite3", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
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

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Renames the file, with the journal that belongs to it, so that nothing is
// thrown away and the journal is never played back into the fresh database.
Result MoveAside(int folder, const Location& where) {
    std::string suffix = ".damaged-" + Timestamp();
    for (int n = 2; Exists(where.realPath + suffix); ++n)
        suffix = ".damaged-" + Timestamp() + "-" + std::to_string(n);
    const std::string aside = where.realPath + suffix;
    if (rename(where.realPath.c_str(), aside.c_str()) != 0) return Result::Error(ErrnoToError(errno));
    for (const char* journal : {"-journal", "-wal", "-shm"}) {
        const std::string companion = where.realPath + journal;
        if (Exists(companion)) (void)rename(companion.c_str(), (aside + journal).c_str());
    }
    fsync(folder);
    Notice("the settings database " + where.path + " could not be read; it was kept as " + where.path +
           suffix + " and a new one was started");
    return Result::Ok();
}

// After `failure`, which may come from damage (MayBeDamage), on the file
// `dev`, `ino`: looks at the file at the location itself and sets it aside
// only when the look finds damage. Ok when the call may be made again (the
// file was set aside, or is no longer the one that failed: another process
// set it aside); a sound file that is still the one that failed stays where
// it is, and the call fails alone with `failure`. Runs under an exclusive lock
// on the folder: another process may be doing the same.
Result SetAside(const Location& where, dev_t dev, ino_t ino, const Result& failure) {
    const Descriptor folder(open(where.realFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) return Result::Error(ErrnoToError(errno));
    flock(folder.get(), LOCK_EX);
    int rc = SQLITE_OK;
    Result result = Result::Ok();
    switch (CheckFile(where.realPath, &rc)) {
        case Verdict::Damaged:
            result = MoveAside(folder.get(), where);
            break;
        case Verdict::Sound: {
            struct stat st {};
            const bool sameFile =
                lstat(where.realPath.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
            if (sameFile) result = failure;
            break;
        }
        case Verdict::Unknown:
            // Missing (set aside by someone else): a fresh one is made next.
            // Locked or unreadable for now: nothing is moved, and a lock is
            // never taken for damage.
            if ((rc & 0xFF) != SQLITE_CANTOPEN) result = Result::Sqlite(rc);
            break;
    }
    flock(folder.get(), LOCK_UN);
    return result;
}

// The connection for this call, opened (or reopened) as needed.
Result Open(Connection** out) {
    const std::string home = ConfigHome();
    if (home.empty()) return Result::Error(ERROR_PATH_NOT_FOUND);
    const std::string dir = home + "/kelvo";
    Location where{dir + "/registry.sqlite3", {}, {}};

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
    where.realPath = where.realFolder + "/registry.sqlite3";

    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<Connection> fresh;
        Result r = OpenFile(folder.get(), where, &fresh);
        if (r.ok()) r = PrepareSchema(*fresh);
        if (r.ok()) {
            // Only now: the pragma reads the schema, so before PrepareSchema
            // it would wait out the busy timeout a second time under another
            // process's lock.
            sqlite3_exec(fresh->db(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
            lastRefusal.clear();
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

// --- Transactions --------------------------------------------------------------

// Runs `body` inside one transaction on the current connection. Damage found on
// the way (confirmed by a look at the file) sets the file aside, and the body
// runs once more on the fresh file (where the keys it names no longer exist).
template <class Body>
DWORD Transaction(bool write, Body body);

// Notes whether a call gave up on a lock (see EffectiveBusyTimeoutMs).
DWORD NoteBusy(DWORD result) {
    if (result == ERROR_BUSY)
        lastBusy = std::chrono::steady_clock::now();
    else
        lastBusy.reset();
    return result;
}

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

void SetBusyTimeoutMs(int ms) {
    busyTimeoutMs = ms;
    lastBusy.reset();
    std::unique_ptr<Connection>& c = cached();
    if (c && c->pid() == getpid()) sqlite3_busy_timeout(c->db(), ms);
}

std::string DatabasePath() {
    const std::string home = ConfigHome();
    return home.empty() ? std::string() : home + "/kelvo/registry.sqlite3";
}

std::uint32_t CheckIntegrity() {
    return Transaction(false, [](Connection& c) {
        bool whole = false;
        const int rc = RunCheck(c.db(), "PRAGMA integrity_check", &whole);
        if (rc != SQLITE_OK) return Result::Sqlite(rc);
        return whole ? Result::Ok() : Result::Error(ERROR_BADDB);
    });
}

void CloseDatabase() {
    DropCached();
}

}  // namespace platform::registry
