// The stand-in's one set of text helpers: UTF-16 and UTF-8 conversion and
// ASCII case folding, used by window titles, the clipboard, typed text, font
// face names, file names given to the opener and registry names.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/text.h"

namespace {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// Accented letters, the copyright sign and characters beyond the first plane
// (a surrogate pair in UTF-16, one four-byte sequence in UTF-8) survive the
// round trip in both directions.
TEST(Text, Utf8AndUtf16RoundTrip) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA8\xC3\xA0 \xC2\xA9", u"\u00E8\u00E0 \u00A9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"Noto \xF0\x9D\x90\x80 Sans", u"Noto \U0001D400 Sans"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        std::string exact;
        EXPECT_TRUE(platform::Utf16ToUtf8Exact(c.utf16, &exact));
        EXPECT_EQ(exact, c.utf8);
    }
}

// Malformed input is replaced, one U+FFFD per fault, never truncated or read
// past its end; an unpaired surrogate has no UTF-8 form, and the exact
// conversion says so instead of passing on a changed text.
TEST(Text, MalformedInputIsReplaced) {
    EXPECT_EQ(Utf8ToUtf16(nullptr), u"");
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");  // cut short at the end
    EXPECT_EQ(Utf8ToUtf16("\xFF"
                          "b"),
              u"\uFFFD"
              "b");                                         // not a lead byte
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");          // overlong
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");      // an encoded surrogate
    EXPECT_EQ(Utf8ToUtf16("\xF4\x90\x80\x80"), u"\uFFFD");  // past U+10FFFF

    // Built by appending: GCC 12 at -O3 takes "lit" + std::u16string&& for an
    // overlapping copy.
    std::u16string highThenX(1, u'\xD800'), xThenLow(u"x"), lowThenHigh(1, u'\xDC00');
    highThenX += u'x';
    xThenLow += u'\xDC00';
    lowThenHigh += u'\xD800';
    const std::u16string lone[] = {highThenX, xThenLow, lowThenHigh};
    const char* replaced[] = {
        "\xEF\xBF\xBD"
        "x",
        "x\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Utf16ToUtf8(lone[i]), replaced[i]) << i;
        std::string out;
        EXPECT_FALSE(platform::Utf16ToUtf8Exact(lone[i], &out)) << i;
    }
}

// Only ASCII letters fold: names compare as the system compares class names,
// registry names and verbs, and no other character is touched.
TEST(Text, AsciiFolding) {
    EXPECT_EQ(platform::AsciiLower(u"Lucida CONSOLE \u00C9\u0130Z@["), u"lucida console \u00C9\u0130z@[");
    EXPECT_TRUE(platform::EqualsAsciiNoCase(u"OPEN", u"open"));
    EXPECT_TRUE(platform::EqualsAsciiNoCase(u"oPeN", u"OpEn"));
    EXPECT_FALSE(platform::EqualsAsciiNoCase(u"open", u"opens"));
    EXPECT_FALSE(platform::EqualsAsciiNoCase(u"\u00C9", u"\u00E9"));
}

}  // namespace
