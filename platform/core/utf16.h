// UTF-16 code points for the stand-in's text handling: a surrogate pair is
// one code point; a lone surrogate stands for itself, as the system keeps it.
#pragma once

#include <cstddef>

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

}  // namespace platform
