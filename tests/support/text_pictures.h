// Pictures of text for the tests that check what a person reads: the
// presented pixels of a window's client area on the headless host, the same
// text drawn by the graphics layer in a given font for comparison, and the
// ink found in a picture.
#pragma once

#include <string>
#include <vector>

#include "platform/testing/headless_driver.h"
#include "platform/winapi.h"

namespace testsupport {

// Measures in one font through a memory DC.
struct FontRuler {
    explicit FontRuler(HFONT font) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, font)) {}
    ~FontRuler() {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    FontRuler(const FontRuler&) = delete;
    FontRuler& operator=(const FontRuler&) = delete;
    int Width(const std::u16string& s) const {
        SIZE size{};
        GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    int Height() const {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        return tm.tmHeight;
    }
    HDC dc;
    HGDIOBJ old;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The presented pixels of `hwnd`'s client area.
inline Picture ClientPicture(platform::headless::Driver& d, HWND hwnd) {
    RECT client{}, window{};
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &window);
    const POINT origin = d.ScreenPoint(hwnd, 0, 0);
    Picture p{client.right, client.bottom, {}};
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            p.pixels.push_back(d.Pixel(hwnd, origin.x - window.left + x, origin.y - window.top + y));
    return p;
}

// `text` drawn in `font` and `ink` on `back` with its top-left at (x, y),
// clipped to `clip` (the whole picture when null).
inline Picture TextPicture(HFONT font, const std::u16string& text, int width, int height, int x, int y,
                           COLORREF back, COLORREF ink, const RECT* clip = nullptr) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HBRUSH brush = CreateSolidBrush(back);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    ExtTextOutW(dc, x, y, ETO_CLIPPED, clip ? clip : &all, text.data(), static_cast<UINT>(text.size()),
                nullptr);
    Picture p{width, height, {}};
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            p.pixels.push_back(GetPixel(dc, column, row));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return p;
}

// The first pixel inside `within` where two pictures of one size differ, as
// "(x, y)", leaving out column `skipColumn`; empty when they agree.
inline std::string FirstDifference(const Picture& a, const Picture& b, const RECT& within,
                                   int skipColumn = -1) {
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (x != skipColumn && a.At(x, y) != b.At(x, y)) {
                // Appended piece by piece: GCC 12 at -O3 takes "literal" +
                // std::string&& for an overlapping copy (-Wrestrict).
                std::string where = "(";
                where += std::to_string(x);
                where += ", ";
                where += std::to_string(y);
                where += ")";
                return where;
            }
    return {};
}

// The rightmost column holding a pixel other than `back` (-1: none).
inline int RightmostInk(const Picture& p, COLORREF back) {
    for (int x = p.width - 1; x >= 0; --x)
        for (int y = 0; y < p.height; ++y)
            if (p.At(x, y) != back) return x;
    return -1;
}

// Where the runs of ink begin on the row that has the most separate runs:
// across the stems of a line of letters, one run per letter that stands
// apart from its neighbours.
inline std::vector<int> StemStarts(const Picture& p, COLORREF back) {
    std::vector<int> best;
    for (int y = 0; y < p.height; ++y) {
        std::vector<int> row;
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) != back && (x == 0 || p.At(x - 1, y) == back)) row.push_back(x);
        if (row.size() > best.size()) best = row;
    }
    return best;
}

}  // namespace testsupport
