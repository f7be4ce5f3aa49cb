// UTF-16 and UTF-8 conversion and ASCII case folding (see text.h).
#include "platform/core/text.h"

#include <cstdint>

namespace platform {
namespace {

// Callers pass a code point of at most U+10FFFF with surrogates already replaced. For example
// U+00E9 takes the two-byte branch and becomes 0xC3 0xA9.
void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

bool Utf16ToUtf8Exact(std::u16string_view text, std::string* out) {
    bool exact = true;
    // Appends to whatever `out` already holds. Each code unit gives at least one byte, so the
    // reserve is a lower bound.
    out->reserve(out->size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextCodePoint(text.data(), text.size(), &i);
        // NextCodePoint has already joined a valid pair, so any surrogate left here is unpaired.
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = 0xFFFD;
            exact = false;
        }
        AppendUtf8(out, c);
    }
    return exact;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // The exactness flag is dropped; lone surrogates still become U+FFFD.
    Utf16ToUtf8Exact(text, &out);
    return out;
}

std::u16string Utf8ToUtf16(const char* utf8) {
    std::u16string out;
    if (!utf8) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        const unsigned char lead = *p++;
        int extra = 0;
        char32_t c = lead;
        char32_t min = 0;
        if (lead < 0x80) {
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte (0x80..0xBF) or a lead of 0xF8 or more costs one byte and
            // gives one U+FFFD.
            out.push_back(u'\uFFFD');
            continue;
        }
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The offending byte is not consumed, so the next pass reads it as a lead byte. The
            // terminating zero therefore always ends the outer loop.
            if ((*p & 0xC0) != 0x80) {  // also stops at the terminating zero
                ok = false;
                break;
            }
            c = (c << 6) | (*p++ & 0x3F);
        }
        // `min` rejects overlong forms: C0 80 decodes to 0, below 0x80, and becomes U+FFFD.
        if (!ok || c < min || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) c = 0xFFFD;
        char16_t units[2];
        out.append(units, EncodeCodePoint(c, units));
    }
    return out;
}

std::u16string AsciiLower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        c = AsciiLower(c);
    return out;
}

bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) {
    // Folding maps each code unit to exactly one, so texts of different lengths can never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

}  // namespace platform
