// The launch-feedback message of the SDL host: the identifier taken out of
// the environment, the "remove" message with its value quoted where it must
// be, and the message cut into the 20-byte pieces the client messages carry.
#include "platform/host/sdl/sdl_launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sdl = platform::host::sdl;

namespace {

// The identifier comes out of the environment once, so that programs the
// host starts later (the link opener) do not see it.
TEST(SdlLaunch, TheIdentifierIsTakenOutOfTheEnvironment) {
    setenv("DESKTOP_STARTUP_ID", "launcher-1_TIME42", 1);
    EXPECT_EQ(sdl::TakeStartupId(), "launcher-1_TIME42");
    EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID"), nullptr);
    EXPECT_EQ(sdl::TakeStartupId(), "");
}

// A value with a blank, a quote or a backslash is quoted, with those two
// escaped; any other is sent as it is.
TEST(SdlLaunch, RemoveMessageQuotesWhatMustBeQuoted) {
    const struct {
        const char* id;
        const char* message;
    } cases[] = {
        {"openbox-123-host-kelvo-0_TIME99", "remove: ID=openbox-123-host-kelvo-0_TIME99"},
        {"a b", "remove: ID=\"a b\""},
        {"say \"hi\"", "remove: ID=\"say \\\"hi\\\"\""},
        {"back\\slash", "remove: ID=\"back\\\\slash\""},
        {"caf\xc3\xa9=1", "remove: ID=caf\xc3\xa9=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdl::StartupRemoveMessage(c.id), c.message) << c.id;
}

// The pieces hold the message and its terminating nul, 20 bytes each, with
// zeros after the end; a message that fills its last piece exactly needs one
// more for the nul.
TEST(SdlLaunch, PiecesCarryTheMessageAndItsNul) {
    for (std::size_t length : {0u, 1u, 19u, 20u, 21u, 39u, 40u, 57u}) {
        const std::string message(length, 'm');
        const auto pieces = sdl::StartupMessagePieces(message);
        ASSERT_EQ(pieces.size(), length / 20 + 1) << length;
        std::string joined;
        for (const auto& piece : pieces)
            joined.append(piece.data(), piece.size());
        EXPECT_EQ(joined.substr(0, length), message) << length;
        EXPECT_EQ(joined.substr(length), std::string(joined.size() - length, '\0')) << length;
    }
}

}  // namespace
