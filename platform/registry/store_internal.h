// What the files of the registry's store share among themselves (see
// store.h for the store's contract). The store is split by concern:
//   store_paths.cpp       where the database lies, and the checks on the
//                         settings folder and file before anything is opened
//   store_errors.cpp      SQLite results as system error codes, and which of
//                         them may come from a damaged file
//   store_connection.cpp  the kept connection: opening, the schema, the busy
//                         timeout
//   store_damage.cpp      the look at a file that decides whether it is damaged
//   store_aside.cpp       setting a damaged file aside
//   store.cpp             transactions, keys and values
// These files are the only ones that include SQLite.
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/registry/store.h"
#include "platform/winapi.h"

namespace platform::registry::store {

// The tables this store makes.
extern const char* const kSchema;

// --- Locations (store_paths.cpp) ----------------------------------------------

// The database's file name inside the settings folder.
inline constexpr const char* kFileName = "registry.sqlite3";

// The settings folder, $XDG_CONFIG_HOME/kelvo or ~/.config/kelvo; empty when
// no location can be found.
std::string SettingsFolder();

// The database file in `folder`.
std::string DatabaseIn(const std::string& folder);

// Where the database lies: the path as the user's folders name it (what the
// user is told about), and the settings folder and the file with the links of
// the folders above resolved (what is opened, locked and renamed).
struct Location {
    std::string path;
    std::string realFolder;
    std::string realPath;
};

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

DWORD ErrnoToError(int e);

// Creates `dir` and its missing parents; folders made here are 0700.
DWORD MakeFolders(const std::string& dir);

// A location the store will not use: the user is told why, once for as long
// as the same refusal lasts, and the call fails as on a folder it cannot
// reach (ERROR_ACCESS_DENIED).
DWORD Refuse(const std::string& what, const std::string& why);

// Ends the current refusal: the location was usable again.
void ForgetRefusal();

// Checks the settings folder (opened as one) or the file, opened without
// following a link: it must belong to the user, and the file must be a
// regular file; one of the user's own that others may use is tightened to
// `mode`. 0 when it can be used.
DWORD CheckOwned(int fd, const std::string& what, mode_t mode);

// Opens the settings folder `dir` (made beforehand) without following a link
// and checks it; `real` is its path with the links of the folders above it
// resolved.
DWORD OpenFolder(const std::string& dir, int* fd, std::string* real);

// --- SQLite results (store_errors.cpp) -----------------------------------------

// What a look at the file itself reports as damage: SQLite cannot read it
// as a database, or one of its pages is damaged.
bool IsDamage(int rc);

// Failures of a call that may come from the file rather than from the call
// itself, so that the file is looked at (CheckFile) before anything is moved.
bool MayBeDamage(int rc);

DWORD ToError(int rc);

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

// --- The connection (store_connection.cpp) -------------------------------------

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

// The connection for this call, opened (or reopened) as needed.
Result Open(Connection** out);

// Forgets the kept connection (closing it, unless it was inherited through
// fork).
void DropCached();

// How long a call waits for another process's lock: the busy timeout, or
// briefly after a recent call gave up on a lock.
int BusyTimeoutMs();
int EffectiveBusyTimeoutMs();

// Notes whether a call gave up on a lock (see EffectiveBusyTimeoutMs).
DWORD NoteBusy(DWORD result);

// --- Damage (store_damage.cpp, store_aside.cpp) -------------------------------

// Reads the schema, which is where SQLite first looks at the file's pages.
int Probe(sqlite3* db);

// Runs one of SQLite's check pragmas; `whole` tells whether it found no
// fault. Returns the SQLite result of reading the file.
int RunCheck(sqlite3* db, const char* pragma, bool* whole);

// Reads every page of the file: SQLITE_CORRUPT when one of them is damaged,
// else the result of reading (a lock, an I/O error).
int CheckPages(sqlite3* db);

// What the look at a file itself says about it.
enum class Verdict { Damaged, Sound, Unknown };

// Opens the file at `path` on its own connection and looks at it (see
// store_damage.cpp).
Verdict CheckFile(const std::string& path, int* rc);

// After `failure`, which may come from damage (MayBeDamage), on the file
// `dev`, `ino`: sets the file aside when a look at it finds damage (see
// store_aside.cpp).
Result SetAside(const Location& where, dev_t dev, ino_t ino, const Result& failure);

}  // namespace platform::registry::store
