// Text conversion, number texts, ReplaceAll and ShellOpen (see text.h).
#include "services/text.h"

#include <algorithm>
#include <charconv>
#include <locale>
#include <stdexcept>
#include <vector>

#include "platform/winapi.h"

namespace TQUtility {
namespace {

// How many characters ReplaceAll's replacements may insert, in all, while it
// restarts its search from the beginning: this base plus so many per
// character of the text (see text.h).
constexpr std::size_t kRestartInsertBase = 4096;
constexpr std::size_t kRestartInsertPerChar = 4;

// The user's locale as the environment names it; the "C" locale when that
// one is not installed.
std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

// The one byte that stands for the locale's separator, or 0 for none.
char SeparatorByte(wchar_t sep) {
    const auto c = static_cast<std::uint32_t>(sep);
    if (c >= 0x01 && c <= 0xFF) return static_cast<char>(c);
    switch (c) {
        case 0x202F:  // narrow no-break space
        case 0x2009:  // thin space
        case 0x2007:  // figure space
            return static_cast<char>(0xA0);
        case 0x2019:  // right single quotation mark
        case 0x02BC:  // modifier letter apostrophe
            return '\'';
        default:
            return 0;
    }
}

// Finds a fixed text in a stream of characters (Knuth-Morris-Pratt): Step
// takes how much of the text the characters so far end with (less than all
// of it) and one more character, and gives how much they end with then, in
// constant time amortised over the stream.
class SearchMatcher {
public:
    explicit SearchMatcher(const std::string& search) : search_(search), border_(search.size(), 0) {
        for (std::size_t i = 1, k = 0; i < search.size(); ++i) {
            while (k > 0 && search[i] != search[k])
                k = border_[k - 1];
            if (search[i] == search[k]) ++k;
            border_[i] = k;
        }
    }

    std::size_t Step(std::size_t matched, char c) const {
        while (matched > 0 && search_[matched] != c)
            matched = border_[matched - 1];
        return search_[matched] == c ? matched + 1 : 0;
    }

private:
    const std::string& search_;
    // border_[i]: the longest proper prefix of search_[0..i] that also ends it.
    std::vector<std::size_t> border_;
};

// One left-to-right pass over `text`: occurrences that do not overlap are
// replaced, and replaced text is not searched again.
std::string ReplaceInOnePass(const std::string& text, const std::string& search,
                             const std::string& replacement, const SearchMatcher& matcher) {
    std::string result;
    std::size_t matched = 0;
    for (char c : text) {
        result.push_back(c);
        matched = matcher.Step(matched, c);
        if (matched == search.size()) {
            result.resize(result.size() - search.size());
            result += replacement;
            matched = 0;
        }
    }
    return result;
}

}  // namespace

std::u16string ToWide(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == 0) break;
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string ToNarrow(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text)
        out.push_back(static_cast<char>(u & 0xFF));
    return out;
}

std::string Int64ToText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::u16string Int64ToWideText(std::int64_t value) {
    return ToWide(Int64ToText(value));
}

std::string IntToGroupedText(std::int32_t value) {
    const std::string digits = Int64ToText(value < 0 ? -static_cast<std::int64_t>(value) : value);
    const std::locale locale = UserLocale();
    const auto& punct = std::use_facet<std::numpunct<wchar_t>>(locale);
    const std::string grouping = punct.grouping();
    const char sep = SeparatorByte(punct.thousands_sep());

    // Group sizes from the last digit leftwards: each entry once, the last
    // one repeating; 0 or CHAR_MAX and above (negative as a signed char)
    // ends the grouping.
    std::string out;
    std::size_t remaining = digits.size();
    std::size_t groupIndex = 0;
    std::string reversed;
    while (remaining > 0) {
        int size = 0;
        if (sep != 0 && !grouping.empty()) {
            const int g = static_cast<signed char>(grouping[std::min(groupIndex, grouping.size() - 1)]);
            size = (g <= 0 || g >= 127) ? 0 : g;
        }
        if (size == 0 || static_cast<std::size_t>(size) >= remaining) {
            reversed.append(digits.rbegin() + static_cast<std::ptrdiff_t>(digits.size() - remaining),
                            digits.rend());
            break;
        }
        for (int i = 0; i < size; ++i)
            reversed.push_back(digits[--remaining]);
        reversed.push_back(sep);
        ++groupIndex;
    }
    if (value < 0) out.push_back('-');
    out.append(reversed.rbegin(), reversed.rend());
    return out;
}

std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return text;
    const SearchMatcher matcher(search);
    const std::size_t bound = kRestartInsertBase + kRestartInsertPerChar * text.size();
    // The text being worked on is `result`, then `pending` (its next
    // character last), then the rest of `text`. `result` holds no
    // occurrence, so the first occurrence from the beginning is the first
    // one to end as characters move into it. That occurrence is replaced by
    // putting the replacement in front of what is still to be searched, and
    // the search goes on from the characters before it, which are unchanged,
    // with the matched length kept after each of them.
    std::string result;
    std::vector<std::size_t> matchedAfter;
    std::string pending;
    std::size_t next = 0;
    std::size_t inserted = 0;
    for (;;) {
        char c;
        if (!pending.empty()) {
            c = pending.back();
            pending.pop_back();
        } else if (next < text.size()) {
            c = text[next++];
        } else {
            return result;
        }
        const std::size_t matched = matcher.Step(matchedAfter.empty() ? 0 : matchedAfter.back(), c);
        if (matched < search.size()) {
            result.push_back(c);
            matchedAfter.push_back(matched);
            continue;
        }
        inserted += replacement.size();
        if (inserted > bound) return ReplaceInOnePass(text, search, replacement, matcher);
        result.resize(result.size() - (search.size() - 1));
        matchedAfter.resize(result.size());
        pending.append(replacement.rbegin(), replacement.rend());
    }
}

bool ShellOpen(const std::string& target) {
    const std::u16string wide = ToWide(target);
    HINSTANCE result = ShellExecuteW(nullptr, u"open", wide.c_str(), nullptr, nullptr, SW_SHOW);
    return reinterpret_cast<std::intptr_t>(result) > 32;
}

}  // namespace TQUtility
