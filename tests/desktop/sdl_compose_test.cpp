// The compose cache folder of the SDL host: made owner-only under the user's
// cache folder, refused where a link, a file or a folder others may write to
// stands in its place, and offered to libX11 only when the user has chosen
// no compose cache of their own.
#include "platform/host/sdl/sdl_compose.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/scratch.h"

namespace sdl = platform::host::sdl;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A usable folder is made owner-only, also the cache folder itself when it
// is missing; the home's .cache serves when XDG_CACHE_HOME is unset or
// relative.
TEST(SdlCompose, FolderIsMadeOwnerOnlyUnderTheCacheFolder) {
    const struct {
        const char* xdg;  // below the scratch folder; nullptr: unset; "relative": a relative path
        const char* cache;
    } cases[] = {
        {"/cache", "/cache"},
        {"/missing", "/missing"},
        {nullptr, "/home/.cache"},
        {"relative", "/home/.cache"},
    };
    for (const auto& c : cases) {
        scratch::TempDir dir;
        mkdir((dir.path() + "/home").c_str(), 0755);
        mkdir((dir.path() + "/cache").c_str(), 0755);
        const std::string xdg = c.xdg && c.xdg[0] == '/' ? dir.path() + c.xdg : (c.xdg ? c.xdg : "");
        scratch::EnvOverride home("HOME", dir.path() + "/home");
        scratch::EnvOverride cache("XDG_CACHE_HOME", c.xdg ? std::optional<std::string>(xdg) : std::nullopt);
        const std::string want = dir.path() + c.cache + "/kelvo/compose";
        EXPECT_EQ(sdl::ComposeCacheFolder(), want) << c.cache;
        for (const std::string& folder : {dir.path() + c.cache + "/kelvo", want})
            EXPECT_EQ(ModeOf(folder), S_IFDIR | 0700) << folder;
        // Again, with the folders there.
        EXPECT_EQ(sdl::ComposeCacheFolder(), want) << c.cache;
    }
}

// Where something else stands in the place of a folder, no folder is
// offered and what stands there is left as it was.
TEST(SdlCompose, FolderIsRefusedWhereSomethingElseStands) {
    const struct {
        const char* what;
        std::function<void(const std::string& cache, const std::string& elsewhere)> arrange;
    } cases[] = {
        {"a link to another folder",
         [](auto& cache, auto& elsewhere) {
             ASSERT_EQ(symlink(elsewhere.c_str(), (cache + "/kelvo").c_str()), 0);
         }},
        {"a link below the program's folder",
         [](auto& cache, auto& elsewhere) {
             mkdir((cache + "/kelvo").c_str(), 0700);
             ASSERT_EQ(symlink(elsewhere.c_str(), (cache + "/kelvo/compose").c_str()), 0);
         }},
        {"a file", [](auto& cache, auto&) { scratch::WriteFile(cache + "/kelvo", "x"); }},
        {"a folder others may write to",
         [](auto& cache, auto&) {
             mkdir((cache + "/kelvo").c_str(), 0700);
             mkdir((cache + "/kelvo/compose").c_str(), 0700);
             chmod((cache + "/kelvo/compose").c_str(), 0777);
         }},
        {"a file for the cache folder itself",
         [](auto& cache, auto&) {
             rmdir(cache.c_str());
             scratch::WriteFile(cache, "x");
         }},
    };
    for (const auto& c : cases) {
        scratch::TempDir dir;
        const std::string cache = dir.path() + "/cache", elsewhere = dir.path() + "/elsewhere";
        mkdir(cache.c_str(), 0700);
        mkdir(elsewhere.c_str(), 0700);
        c.arrange(cache, elsewhere);
        scratch::EnvOverride env("XDG_CACHE_HOME", cache);
        EXPECT_EQ(sdl::ComposeCacheFolder(), "") << c.what;
        EXPECT_EQ(ModeOf(elsewhere + "/compose"), 0u) << c.what << ": made a folder through the link";
    }
    if (geteuid() == 0) {  // a folder of another user's
        scratch::TempDir dir;
        mkdir((dir.path() + "/kelvo").c_str(), 0700);
        ASSERT_EQ(chown((dir.path() + "/kelvo").c_str(), 65534, 65534), 0);
        scratch::EnvOverride env("XDG_CACHE_HOME", dir.path());
        EXPECT_EQ(sdl::ComposeCacheFolder(), "") << "another user's folder";
    }
}

// The folder is offered only where the user has no compose cache of their
// own (XCOMPOSECACHE, or ~/.compose-cache, which libX11 finds itself), and
// withdrawn afterwards.
TEST(SdlCompose, OfferedOnlyWhereTheUserChoseNoCache) {
    scratch::TempDir dir;
    mkdir((dir.path() + "/home").c_str(), 0700);
    scratch::EnvOverride home("HOME", dir.path() + "/home");
    scratch::EnvOverride cache("XDG_CACHE_HOME", dir.path() + "/cache");
    {
        scratch::EnvOverride own("XCOMPOSECACHE", "/somewhere/of/theirs");
        EXPECT_FALSE(sdl::OfferComposeCache());
        EXPECT_STREQ(std::getenv("XCOMPOSECACHE"), "/somewhere/of/theirs");
    }
    scratch::EnvOverride none("XCOMPOSECACHE", std::nullopt);
    mkdir((dir.path() + "/home/.compose-cache").c_str(), 0700);
    EXPECT_FALSE(sdl::OfferComposeCache());
    EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
    rmdir((dir.path() + "/home/.compose-cache").c_str());

    ASSERT_TRUE(sdl::OfferComposeCache());
    ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
    EXPECT_EQ(std::string(std::getenv("XCOMPOSECACHE")), dir.path() + "/cache/kelvo/compose");
    sdl::WithdrawComposeCache(true);
    EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
    EXPECT_EQ(ModeOf(dir.path() + "/cache/kelvo/compose"), S_IFDIR | 0700u);
}

// A start whose video does not start (no display answers) takes back the
// folders its offer made, and only those: a cache folder that was there
// stays, with what the user keeps in it.
TEST(SdlCompose, FailedStartLeavesNoFolders) {
    scratch::TempDir dir;
    scratch::EnvOverride home("HOME", dir.path() + "/home");
    scratch::EnvOverride none("XCOMPOSECACHE", std::nullopt);
    for (const bool cacheThere : {false, true}) {
        const std::string cache = dir.path() + (cacheThere ? "/there" : "/new");
        if (cacheThere) {
            mkdir(cache.c_str(), 0700);
            scratch::WriteFile(cache + "/other", "kept");
        }
        scratch::EnvOverride env("XDG_CACHE_HOME", cache);
        ASSERT_TRUE(sdl::OfferComposeCache()) << cache;
        sdl::WithdrawComposeCache(false);
        EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
        EXPECT_EQ(ModeOf(cache + "/kelvo"), 0u) << cache;
        EXPECT_EQ(ModeOf(cache), cacheThere ? (S_IFDIR | 0700u) : 0u) << cache;
    }
}

}  // namespace
