// Text output and measurement: ExtTextOutW, TextOutW, DrawTextW (alignment,
// line breaks, word breaks, access-key prefixes, clipping), metrics and
// extents. Glyphs are anti-aliased coverage blended in the text colour.
#include <algorithm>

#include "platform/core/text.h"
#include "platform/gdi/fontface.h"
#include "platform/gdi/gdi_internal.h"

using namespace platform;
using namespace platform::gdi;

namespace {

FontInstance* InstanceOf(Dc* dc) {
    Font* f = CurrentFont(dc);
    // The resolved instance is cached on the Font, so ResolveFont runs only on that font's first
    // use.
    if (!f->instance) f->instance = ResolveFont(f->logFont);
    return f->instance;
}

int Advance(FontInstance* font, char32_t c) {
    // A tab is measured and drawn as a space.
    if (c == u'\t') c = u' ';
    return GetGlyph(font, c)->advance;
}

int Measure(FontInstance* font, const char16_t* s, std::size_t n) {
    int w = 0;
    // NextCodePoint moves i past a whole surrogate pair, so a pair counts as one advance.
    for (std::size_t i = 0; i < n;)
        w += Advance(font, NextCodePoint(s, n, &i));
    return w;
}

// Blends one glyph at pen position (x, baseline) in logical coordinates.
void BlendGlyph(Target& t, const Glyph* g, int x, int baseline, std::uint32_t color, const RECT* limit) {
    // Glyphs with no bitmap (a space, for example) blend nothing.
    if (g->width == 0 || g->height == 0) return;
    // The glyph box starts at the pen plus its left bearing; g->top is the height above the
    // baseline, so the box top is baseline minus top.
    int l = x + g->left, top = baseline - g->top, r = l + g->width, b = top + g->height;
    // The limit is in logical coordinates, so the box is clipped before ForEachPiece maps it to
    // surface pieces.
    if (limit) {
        l = std::max<int>(l, limit->left);
        top = std::max<int>(top, limit->top);
        r = std::min<int>(r, limit->right);
        b = std::min<int>(b, limit->bottom);
    }
    // This is the glyph's top-left in surface pixels. Coverage is indexed from it because the
    // pieces arrive in surface coordinates.
    const int gx = x + g->left + t.origin.x, gy = baseline - g->top + t.origin.y;
    const std::uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
    Surface* s = t.surface;
    ForEachPiece(t, l, top, r, b, [&](const RECT& p) {
        for (int sy = p.top; sy < p.bottom; ++sy) {
            const std::uint8_t* cov = g->coverage.data() + static_cast<std::size_t>(sy - gy) * g->width;
            std::uint32_t* row = s->pixels.data() + static_cast<std::size_t>(sy) * s->width;
            for (int sx = p.left; sx < p.right; ++sx) {
                const std::uint32_t a = cov[sx - gx];
                if (a == 0) continue;
                // Mono targets have no blending: coverage of 128 or more sets the pixel, and
                // anything less leaves it alone.
                if (t.mono) {
                    if (a >= 128) row[sx] = color;
                    continue;
                }
                // Full coverage skips the blend arithmetic.
                if (a == 255) {
                    row[sx] = color;
                    continue;
                }
                const std::uint32_t d = row[sx];
                const std::uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
                const std::uint32_t nr = dr + ((cr - dr) * a + 127) / 255;
                const std::uint32_t ng = dg + ((cg - dg) * a + 127) / 255;
                const std::uint32_t nb = db + ((cb - db) * a + 127) / 255;
                row[sx] = ((nr & 0xFF) << 16) | ((ng & 0xFF) << 8) | (nb & 0xFF);
            }
        }
    });
}

// Draws one run with its top-left at (x, y); returns its width. Code units
// listed in `underlined` (indices into s) get an access-key underline.
int DrawRun(Dc* dc, Target& t, int x, int y, const char16_t* s, std::size_t n, const int* dx,
            const RECT* limit, const std::vector<std::size_t>* underlined) {
    FontInstance* font = InstanceOf(dc);
    const FontMetrics& m = font->metrics;
    // y is the top of the text cell, and the baseline sits ascent pixels below it.
    const int baseline = y + m.ascent;
    const std::uint32_t color = PixelFor(t, dc->textColor);
    int pen = x;
    // ui only moves forward, so underlined must be in ascending order, which is how DrawTextW
    // builds it.
    std::size_t ui = 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t at = i;
        const char32_t c = NextCodePoint(s, n, &i);
        const Glyph* g = GetGlyph(font, c == u'\t' ? u' ' : c);
        // With explicit advances, one per code unit, a pair moves by both.
        int adv = g->advance;
        // dx holds one advance per code unit, indexed from the pair's first unit at.
        if (dx) {
            adv = 0;
            for (std::size_t k = at; k < i; ++k)
                adv += dx[k];
        }
        BlendGlyph(t, g, pen, baseline, color, limit);
        if (underlined) {
            while (ui < underlined->size() && (*underlined)[ui] < at)
                ++ui;
            if (ui < underlined->size() && (*underlined)[ui] == at) {
                // The access-key underline covers this character's advance and sits
                // underlinePosition pixels from the baseline.
                const int uy = baseline + m.underlinePosition;
                int l = pen, r = pen + adv, tp = uy, b = uy + m.underlineThickness;
                if (limit) {
                    l = std::max<int>(l, limit->left), r = std::min<int>(r, limit->right);
                    tp = std::max<int>(tp, limit->top), b = std::min<int>(b, limit->bottom);
                }
                FillLogical(t, l, tp, r, b, color);
            }
        }
        pen += adv;
        // Past the right edge of the clip nothing more can show.
        if (limit && pen > limit->right + m.maxCharWidth) break;
    }
    // Font-wide underline and strike-out run from the start x to the final pen, so they end where
    // the loop stopped.
    Font* f = CurrentFont(dc);
    auto line = [&](int top, int thickness) {
        int l = x, r = pen, tp = top, b = top + thickness;
        if (limit) {
            l = std::max<int>(l, limit->left), r = std::min<int>(r, limit->right);
            tp = std::max<int>(tp, limit->top), b = std::min<int>(b, limit->bottom);
        }
        FillLogical(t, l, tp, r, b, color);
    };
    if (f->logFont.lfUnderline) line(baseline + m.underlinePosition, m.underlineThickness);
    // Strike-out sits strikeoutPosition above the baseline and reuses the underline thickness.
    if (f->logFont.lfStrikeOut) line(baseline - m.strikeoutPosition, m.underlineThickness);
    // If the run stopped early at the clip, this width is only the part that was walked.
    return pen - x;
}

// One output line after prefix resolution and wrapping. Its width is filled in only after
// wrapping.
struct Line {
    std::u16string text;
    std::vector<std::size_t> underlined;  // indices in text
    int width = 0;
};

}  // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx) {
    Dc* dc = FindDc(hdc);
    // An unknown HDC fails without setting a last error.
    if (!dc) return FALSE;
    if (count > 0 && !text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Target t;
    if (!ResolveTarget(dc, &t)) return FALSE;
    // ETO_OPAQUE fills the rect before the count check, so an empty string still paints the
    // background.
    if (rect && (options & ETO_OPAQUE)) {
        FillLogical(t, rect->left, rect->top, rect->right, rect->bottom, PixelFor(t, dc->bkColor));
    }
    if (count == 0) return TRUE;
    FontInstance* font = InstanceOf(dc);
    // Without ETO_CLIPPED the rect does not limit the text; only the target's own clip applies.
    const RECT* limit = (rect && (options & ETO_CLIPPED)) ? rect : nullptr;
    // In OPAQUE mode the text cell is filled first. Its width is the dx sum when dx is given,
    // otherwise the measured width, and its height is the font height.
    if (dc->bkMode == OPAQUE) {
        int w = 0;
        if (dx) {
            for (UINT i = 0; i < count; ++i)
                w += dx[i];
        } else {
            w = Measure(font, text, count);
        }
        int l = x, tp = y, r = x + w, b = y + font->metrics.height;
        if (limit) {
            l = std::max<int>(l, limit->left), r = std::min<int>(r, limit->right);
            tp = std::max<int>(tp, limit->top), b = std::min<int>(b, limit->bottom);
        }
        FillLogical(t, l, tp, r, b, PixelFor(t, dc->bkColor));
    }
    DrawRun(dc, t, x, y, text, count, dx, limit, nullptr);
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    // A negative count is rejected; it is not read as NUL-terminated text.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (!tm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Font* f = CurrentFont(dc);
    const FontMetrics& m = InstanceOf(dc)->metrics;
    *tm = TEXTMETRICW{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    // A weight of 0 in the LOGFONT is reported as FW_NORMAL.
    tm->tmWeight = f->logFont.lfWeight ? f->logFont.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f->logFont.lfItalic;
    tm->tmUnderlined = f->logFont.lfUnderline;
    tm->tmStruckOut = f->logFont.lfStrikeOut;
    // The low bit set means a variable pitch, as the system reports it.
    tm->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : 1) | 0x06);
    tm->tmCharSet = f->logFont.lfCharSet;
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    // A null text pointer is accepted with count 0, which gives a width of 0 and the font's
    // height.
    if (!size || count < 0 || (count > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FontInstance* font = InstanceOf(dc);
    size->cx = Measure(font, text, static_cast<std::size_t>(count));
    size->cy = font->metrics.height;
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
    Dc* dc = FindDc(hdc);
    if (!dc) return 0;
    // Null text is accepted only with count 0; a negative count needs a NUL-terminated string.
    if (!rect || (!text && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t n = 0;
    if (count < 0) {
        // A negative count means the text runs up to its NUL.
        while (text[n])
            ++n;
    } else {
        n = static_cast<std::size_t>(count);
    }
    FontInstance* font = InstanceOf(dc);
    const int lineHeight = font->metrics.height;
    const bool single = format & DT_SINGLELINE;
    const bool prefix = !(format & DT_NOPREFIX);
    const bool showPrefix = !(format & DT_HIDEPREFIX);
    const int boxWidth = rect->right - rect->left;

    // Split into lines at explicit breaks, resolving access-key prefixes.
    std::vector<Line> lines(1);
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        // In single-line mode breaks are dropped. Otherwise CRLF counts as one break, and a lone
        // CR or LF is a break of its own.
        if (c == u'\r' || c == u'\n') {
            if (single) continue;
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            lines.emplace_back();
            continue;
        }
        // A trailing & is dropped, && gives a literal &, and &x records x's index in the current
        // line (unless prefixes are hidden) before appending x.
        if (prefix && c == u'&') {
            if (i + 1 >= n) continue;
            c = text[++i];
            if (c != u'&' && showPrefix) lines.back().underlined.push_back(lines.back().text.size());
            // An & before a line break steps back so the next pass handles the break. It also pops
            // the underline index just recorded, which would otherwise point past the line's end.
            if (c == u'\r' || c == u'\n') {
                --i;
                if (!lines.back().underlined.empty() &&
                    lines.back().underlined.back() == lines.back().text.size())
                    lines.back().underlined.pop_back();
                continue;
            }
        }
        lines.back().text += c;
    }

    // Word breaks: a line wider than the box breaks after the last space that
    // still fits; a single word wider than the box stays whole.
    if ((format & DT_WORDBREAK) && !single) {
        std::vector<Line> wrapped;
        for (Line& line : lines) {
            const std::u16string& s = line.text;
            std::size_t start = 0;
            while (true) {
                int w = 0;
                std::size_t i = start, lastBreak = std::u16string::npos;
                // The loop stops at the first code point that would overflow the box. The first
                // one is always taken (i > start), so each pass makes progress even in a very
                // narrow box.
                while (i < s.size()) {
                    std::size_t next = i;
                    const int a = Advance(font, NextCodePoint(s.data(), s.size(), &next));
                    if (w + a > boxWidth && i > start) break;
                    // The space is counted in w, so a break found here lies inside the width that
                    // fits.
                    if (s[i] == u' ') lastBreak = i;
                    w += a;
                    i = next;
                }
                std::size_t end = i, next = i;
                if (i < s.size()) {
                    // Break at the last space after start and drop that space. For example, with a
                    // box of 50 and 10-pixel characters, "ab cdef" overflows at 'e' (i = 5);
                    // lastBreak is 2, so the line is "ab" and the next starts at 3 with "cdef".
                    if (lastBreak != std::u16string::npos && lastBreak > start) {
                        end = lastBreak;
                        next = lastBreak + 1;
                    } else {
                        // One long word: it runs on to its next space.
                        while (end < s.size() && s[end] != u' ')
                            ++end;
                        // The space that ends the long word is skipped as well.
                        next = end < s.size() ? end + 1 : end;
                    }
                }
                Line part;
                part.text = s.substr(start, end - start);
                // Underline indices are shifted to the part, and any that fall on the dropped
                // space or outside the part are lost.
                for (std::size_t u : line.underlined)
                    if (u >= start && u < end) part.underlined.push_back(u - start);
                wrapped.push_back(std::move(part));
                // An empty source line still yields one empty part, and a line that ends in a
                // break space yields no trailing empty part.
                if (next >= s.size()) break;
                start = next;
            }
        }
        lines = std::move(wrapped);
    }

    int maxWidth = 0;
    for (Line& line : lines) {
        // Widths are measured after wrapping; maxWidth is used only for DT_CALCRECT.
        line.width = Measure(font, line.text.data(), line.text.size());
        maxWidth = std::max(maxWidth, line.width);
    }
    const int total = lineHeight * static_cast<int>(lines.size());
    int top = rect->top;
    // Vertical placement applies only to DT_SINGLELINE. For example, with a top of 0, a bottom of
    // 30 and a line height of 16, DT_VCENTER gives a top of 7, and the result is 7 + 16 = 23.
    if (single && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    if (single && (format & DT_BOTTOM)) top = rect->bottom - lineHeight;
    const int result = (top - rect->top) + total;

    // DT_CALCRECT only sets the rect's right and bottom and returns the same height as a draw
    // would. It needs no target.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + maxWidth;
        rect->bottom = rect->top + total;
        return result;
    }

    Target t;
    if (!ResolveTarget(dc, &t)) return 0;
    // Output is clipped to the rect unless DT_NOCLIP is set.
    const RECT* limit = (format & DT_NOCLIP) ? nullptr : rect;
    const std::uint32_t bk = PixelFor(t, dc->bkColor);
    int y = top;
    for (const Line& line : lines) {
        // Lines below the limit end the loop. Lines wholly above it are skipped but still move y
        // down.
        if (limit && y >= limit->bottom) break;
        if (!limit || y + lineHeight > limit->top) {
            int x = rect->left;
            if (format & DT_CENTER) {
                // A line wider than the box gets a negative offset and starts left of rect->left.
                x = rect->left + (boxWidth - line.width) / 2;
            } else if (format & DT_RIGHT) {
                x = rect->right - line.width;
            }
            if (dc->bkMode == OPAQUE) {
                int l = x, r = x + line.width, tp = y, b = y + lineHeight;
                if (limit) {
                    l = std::max<int>(l, limit->left), r = std::min<int>(r, limit->right);
                    tp = std::max<int>(tp, limit->top), b = std::min<int>(b, limit->bottom);
                }
                FillLogical(t, l, tp, r, b, bk);
            }
            // DrawRun gets no dx here, only the line's own access-key indices.
            DrawRun(dc, t, x, y, line.text.data(), line.text.size(), nullptr, limit, &line.underlined);
        }
        y += lineHeight;
    }
    return result;
}
