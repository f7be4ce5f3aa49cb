// Where the registry's database lies, and the checks on the settings folder
// and file before the store opens anything (see store_internal.h).
#include "platform/registry/store_internal.h"

#include <fcntl.h>
#include <pwd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/core/notice.h"

namespace platform::registry::store {
namespace {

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

// The last refusal told to the user, so that the calls of one run that meet
// the same refused location say so once.
std::string g_lastRefusal;

}  // namespace

std::string SettingsFolder() {
    const std::string home = ConfigHome();
    return home.empty() ? std::string() : home + "/kelvo";
}

std::string DatabaseIn(const std::string& folder) {
    return folder + "/" + kFileName;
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

DWORD Refuse(const std::string& what, const std::string& why) {
    const std::string message = what + " " + why + "; the settings are neither read nor saved";
    if (message != g_lastRefusal) Notice(message);
    g_lastRefusal = message;
    return ERROR_ACCESS_DENIED;
}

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

void ForgetRefusal() {
    g_lastRefusal.clear();
}

}  // namespace platform::registry::store

namespace platform::registry {

std::string DatabasePath() {
    const std::string folder = store::SettingsFolder();
    return folder.empty() ? std::string() : store::DatabaseIn(folder);
}

}  // namespace platform::registry
