// Text helpers of the whole stand-in, in one place: UTF-16 code points, the
// conversions between UTF-16 (the interfaces' wide text) and UTF-8 (what the
// desktop, fontconfig and the file system take), and ASCII case folding (how
// the system compares class names, registry names and verbs).
//
// A surrogate pair is one code point; a lone surrogate stands for itself in
// UTF-16, as the system keeps it, and becomes U+FFFD when written as UTF-8,
// which has no form for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point that begins at s[*i] (of `n` code units); *i moves past it.
inline char32_t NextCodePoint(const char16_t* s, std::size_t n, std::size_t* i) {
    char32_t c = s[(*i)++];
    if (IsHighSurrogate(c) && *i < n && IsLowSurrogate(s[*i])) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[(*i)++] - 0xDC00);
    }
    return c;
}

// Writes `c` as one or two code units into `out`; returns how many.
inline int EncodeCodePoint(char32_t c, char16_t out[2]) {
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    out[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    return 2;
}

// UTF-16 text as UTF-8; each unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// The same, for callers that must not pass on a changed text (a file name):
// false when the text holds an unpaired surrogate.
bool Utf16ToUtf8Exact(std::u16string_view text, std::string* out);

// UTF-8 text as UTF-16 (null: empty). Each malformed sequence (a stray or
// missing continuation byte, an overlong form, an encoded surrogate, a value
// past U+10FFFF) becomes one U+FFFD, so a broken input never loses the rest.
std::u16string Utf8ToUtf16(const char* utf8);

// 'A'..'Z' to 'a'..'z'; every other code unit unchanged.
inline char16_t AsciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
std::u16string AsciiLower(std::u16string_view text);

// Whether two texts are equal when ASCII letters are folded.
bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace platform
