// The edit control's text model: editing rules and line layout.
#include "platform/controls/edit_model.h"

#include <algorithm>

#include "platform/core/text.h"

namespace platform::controls {
namespace {

// Holds the edit control's text and selection, applies its editing rules and splits the text into
// display lines. Caret and anchor moves go through Snap, PrevPosition or NextPosition, so neither
// end sits inside a "\r\n" or a surrogate pair. Each edit, like SetMultiline, clears layoutValid_;
// the caller runs Layout again before relying on Lines or LineOf, which only read lines_.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}
bool IsBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

}  // namespace

// Clamps pos to the text and, if it falls between the two halves of a "\r\n" or a surrogate pair,
// moves it back to the pair's start; in "a\r\nb", 2 becomes 1.
std::size_t EditModel::Snap(std::size_t pos) const {
    pos = std::min(pos, text_.size());
    if (pos > 0 && pos < text_.size()) {
        if (text_[pos - 1] == u'\r' && text_[pos] == u'\n') return pos - 1;
        if (IsHighSurrogate(text_[pos - 1]) && IsLowSurrogate(text_[pos])) return pos - 1;
    }
    return pos;
}

void EditModel::SetText(std::u16string text) {
    text_ = std::move(text);
    anchor_ = caret_ = 0;
    layoutValid_ = false;
}

// Otherwise start is clamped to the text, and end becomes the text's end when negative or past it.
// The anchor takes start and the caret takes end, so SetSel(5, 2) puts the caret at 2 with 2 to 5
// selected.
void EditModel::SetSel(long long start, long long end) {
    const long long size = static_cast<long long>(text_.size());
    if (start < 0) {
        caret_ = anchor_ = SelStart();
        return;
    }
    if (end < 0 || end > size) end = size;
    start = std::min(start, size);
    anchor_ = Snap(static_cast<std::size_t>(start));
    caret_ = Snap(static_cast<std::size_t>(end));
}

void EditModel::MoveCaretTo(std::size_t pos, bool extend) {
    caret_ = Snap(pos);
    if (!extend) anchor_ = caret_;
}

// Two units back over a "\r\n" or surrogate pair that ends at pos, one otherwise; in "x\r\n", 3
// goes to 1.
std::size_t EditModel::PrevPosition(std::size_t pos) const {
    if (pos == 0) return 0;
    pos = std::min(pos, text_.size());
    if (pos >= 2 && text_[pos - 2] == u'\r' && text_[pos - 1] == u'\n') return pos - 2;
    if (pos >= 2 && IsHighSurrogate(text_[pos - 2]) && IsLowSurrogate(text_[pos - 1])) return pos - 2;
    return pos - 1;
}

std::size_t EditModel::NextPosition(std::size_t pos) const {
    if (pos >= text_.size()) return text_.size();
    if (pos + 1 < text_.size()) {
        if (text_[pos] == u'\r' && text_[pos + 1] == u'\n') return pos + 2;
        if (IsHighSurrogate(text_[pos]) && IsLowSurrogate(text_[pos + 1])) return pos + 2;
    }
    return pos + 1;
}

void EditModel::Erase(std::size_t from, std::size_t to) {
    text_.erase(from, to - from);
    anchor_ = caret_ = from;
    layoutValid_ = false;
}

EditModel::Change EditModel::ReplaceSelection(std::u16string s) {
    Change change;
    if (!multiline_) {
        const std::size_t cut = s.find_first_of(u"\r\n");
        if (cut != std::u16string::npos) s.resize(cut);
    } else {
        // Lone line feeds or carriage returns become the control's "\r\n".
        std::u16string normal;
        normal.reserve(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == u'\r' || s[i] == u'\n') {
                // A "\r\n" pair is taken as one break, so it is not doubled; "a\nb\r" becomes
                // "a\r\nb\r\n".
                if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
                normal += u"\r\n";
            } else {
                normal.push_back(s[i]);
            }
        }
        s = std::move(normal);
    }
    const std::size_t start = SelStart(), end = SelEnd();
    // The limit counts what stays after the selection is removed: limit 10 with 8 characters, 2 of
    // them selected, gives kept 6 and room 4. Text already over the limit gives room 0.
    const std::size_t kept = text_.size() - (end - start);
    const std::size_t room = limit_ > kept ? limit_ - kept : 0;
    if (s.size() > room) {
        s.resize(room);
        // Never leave half of a line break or of a surrogate pair.
        if (!s.empty() && (s.back() == u'\r' || IsHighSurrogate(s.back()))) s.pop_back();
        change.truncated = true;
    }
    // An empty insertion over no selection changes nothing, though truncated may still be set.
    if (s.empty() && start == end) return change;
    text_.replace(start, end - start, s);
    anchor_ = caret_ = start + s.size();
    layoutValid_ = false;
    change.changed = true;
    return change;
}

EditModel::Change EditModel::Backspace() {
    Change change;
    if (HasSelection()) {
        Erase(SelStart(), SelEnd());
        change.changed = true;
    } else if (caret_ > 0) {
        Erase(PrevPosition(caret_), caret_);
        change.changed = true;
    }
    return change;
}

EditModel::Change EditModel::DeleteForward() {
    Change change;
    if (HasSelection()) {
        Erase(SelStart(), SelEnd());
        change.changed = true;
    } else if (caret_ < text_.size()) {
        Erase(caret_, NextPosition(caret_));
        change.changed = true;
    }
    return change;
}

void EditModel::WordAt(std::size_t pos, std::size_t* start, std::size_t* end) const {
    pos = std::min(pos, text_.size());
    // A position at the very end steps back one unit, so a double click past the last character
    // picks the last word.
    if (pos == text_.size() && pos > 0 && !IsBreak(text_[pos - 1])) --pos;
    if (pos >= text_.size() || IsBreak(text_[pos])) {
        *start = *end = Snap(pos);
        return;
    }
    // Any character that is neither blank nor break counts as word, punctuation included; the run
    // grows both ways over characters of pos's kind and stops at breaks.
    auto sameKind = [&](char16_t c) { return !IsBreak(c) && IsBlank(c) == IsBlank(text_[pos]); };
    std::size_t a = pos, b = pos;
    while (a > 0 && sameKind(text_[a - 1]))
        --a;
    while (b < text_.size() && sameKind(text_[b]))
        ++b;
    *start = a;
    *end = b;
}

void EditModel::Layout(const WidthOf& width, int wrapWidth) {
    lines_.clear();
    const std::size_t n = text_.size();
    std::size_t start = 0;
    while (true) {
        // One paragraph: up to the next line break (or the end of the text).
        std::size_t brk = start;
        // A single-line box takes the whole text as one paragraph, breaks included.
        if (multiline_) {
            while (brk < n && !IsBreak(text_[brk]))
                ++brk;
        } else {
            brk = n;
        }
        std::size_t next = brk;
        if (brk < n)
            next = (text_[brk] == u'\r' && brk + 1 < n && text_[brk + 1] == u'\n') ? brk + 2 : brk + 1;
        if (wrapWidth > 0 && multiline_) {
            std::size_t lineStart = start;
            int x = 0;
            std::size_t lastBlankEnd = 0;  // position after the last blank run on this line
            for (std::size_t i = start, next = start; i < brk; i = next) {
                const int w = width(NextCodePoint(text_.data(), brk, &next));
                // Wraps only before a non-blank that would cross wrapWidth, and never at the
                // line's first character, so trailing blanks may hang past the edge. With widths
                // of 1 and wrapWidth 5, "ab cd ef" gives "ab cd " and "ef".
                if (x + w > wrapWidth && i > lineStart && !IsBlank(text_[i])) {
                    // Cuts after the last blank run on this line, or mid-word at i when there is
                    // none; the characters from cut up to i are then re-measured as the new line's
                    // start.
                    const std::size_t cut = lastBlankEnd > lineStart ? lastBlankEnd : i;
                    lines_.push_back({lineStart, cut, cut});
                    lineStart = cut;
                    lastBlankEnd = 0;
                    x = 0;
                    for (std::size_t j = lineStart; j < i;)
                        x += width(NextCodePoint(text_.data(), i, &j));
                }
                x += w;
                if (IsBlank(text_[i])) lastBlankEnd = next;
            }
            lines_.push_back({lineStart, brk, next});
        } else {
            lines_.push_back({start, brk, next});
        }
        if (brk >= n) break;
        start = next;
        if (start >= n) {
            lines_.push_back({n, n, n});  // the empty line after a final break
            break;
        }
    }
    layoutValid_ = true;
}

std::size_t EditModel::LineOf(std::size_t pos) const {
    // The last line whose start is at or before pos.
    auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                               [](std::size_t p, const Line& line) { return p < line.start; });
    // Only when lines_ is empty or pos precedes the first start. A position equal to a wrapped
    // line's start resolves to that line.
    if (it == lines_.begin()) return 0;
    return static_cast<std::size_t>(it - lines_.begin()) - 1;
}

}  // namespace platform::controls
