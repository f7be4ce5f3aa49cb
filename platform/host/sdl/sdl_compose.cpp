// The compose table's cache (see sdl_compose.h).
#include "platform/host/sdl/sdl_compose.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform::host::sdl {

namespace {

// The folders the last ComposeCacheFolder() made, outermost first.
std::vector<std::string> made;

// Opens the folder `name` inside `parent` (whose path is `path`), made
// owner-only when missing, without following a link; -1 unless it is a
// folder of this user's that no one else may write to.
int OpenOwnFolder(int parent, const std::string& path, const char* name) {
    if (mkdirat(parent, name, 0700) == 0)
        made.push_back(path + "/" + name);
    else if (errno != EEXIST)
        return -1;
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string ComposeCacheFolder() {
    made.clear();
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string cache;
    if (xdg && xdg[0] == '/')
        cache = xdg;
    else if (home && home[0] == '/')
        cache = std::string(home) + "/.cache";
    else
        return {};
    // The cache folder may be a link the user made (to another disk, say):
    // it is followed. Only the folders made for this program are not.
    if (mkdir(cache.c_str(), 0700) == 0)
        made.push_back(cache);
    else if (errno != EEXIST)
        return {};
    const int top = open(cache.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return {};
    const int own = OpenOwnFolder(top, cache, "kelvo");
    close(top);
    if (own < 0) return {};
    const int compose = OpenOwnFolder(own, cache + "/kelvo", "compose");
    close(own);
    if (compose < 0) return {};
    close(compose);
    cache += "/kelvo/compose";
    return cache;
}

bool OfferComposeCache() {
    if (std::getenv("XCOMPOSECACHE")) return false;
    const char* home = std::getenv("HOME");
    struct stat st {};
    if (home && stat((std::string(home) + "/.compose-cache").c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return false;
    const std::string folder = ComposeCacheFolder();
    return !folder.empty() && setenv("XCOMPOSECACHE", folder.c_str(), 1) == 0;
}

void WithdrawComposeCache(bool videoStarted) {
    unsetenv("XCOMPOSECACHE");
    if (videoStarted) return;
    // No input method was opened: the folders made for it go again (rmdir
    // removes only what is still empty).
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        rmdir(it->c_str());
    made.clear();
}

}  // namespace platform::host::sdl
