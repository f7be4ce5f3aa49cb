// Setting a damaged database file aside, with its journal, under a new
// name beside it; nothing is deleted (see store_internal.h).
#include "platform/registry/store_internal.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <ctime>

#include "platform/core/notice.h"

namespace platform::registry::store {
namespace {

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

}  // namespace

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

}  // namespace platform::registry::store
