// An edit box draws and measures in one font: the one its parent's colour
// answer leaves selected (a form that selects its own font there), or its
// own when the parent selects none. Checked on the presented pixels of the
// headless host against the same text drawn in that font by the graphics
// layer: narrow and wide letters at the font's own advances, a click between
// two letters, a selection, horizontal scrolling and the wrap of a
// multi-line box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/handles.h"
#include "platform/testing/headless_driver.h"
#include "platform/winapi.h"
#include "tests/support/text_pictures.h"

namespace {

using platform::headless::Driver;
using testsupport::FontRuler;
using testsupport::Picture;
using testsupport::StemStarts;
using testsupport::TextPicture;

constexpr COLORREF kBack = RGB(220, 220, 220);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr int kMargin = 2;  // the box's text starts two pixels in, one down

// The font the test parent selects into the box's DC in its colour handler
// (null: it selects none).
HFONT parentFont = nullptr;
HBRUSH backBrush = nullptr;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (parentFont) SelectObject(dc, parentFont);
        SetBkColor(dc, kBack);
        SetTextColor(dc, kInk);
        return reinterpret_cast<LRESULT>(backBrush);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HFONT BoxFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// `text` drawn by the graphics layer in `font` at `x` on the box's text
// line, clipped as the box clips it, on the box's background.
Picture Reference(HFONT font, const std::u16string& text, int width, int height, int x) {
    const RECT clip{kMargin, 1, width - kMargin, height};
    return TextPicture(font, text, width, height, x, 1, kBack, kInk, &clip);
}

// The two pictures differ nowhere on the text line (the box's margins aside).
std::string FirstDifference(const Picture& a, const Picture& b, int skipColumn = -1) {
    return testsupport::FirstDifference(a, b, {kMargin, 0, a.width - kMargin, a.height}, skipColumn);
}

class EditText : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = u"EditTextParent";
        RegisterClassW(&wc);  // fails harmlessly once it exists
        graphicsBefore = platform::LiveGraphicsObjects();
        backBrush = CreateSolidBrush(kBack);
        // A monospaced face, unlike the box's own proportional one: every
        // letter has another advance in one than in the other.
        mono = CreateFontW(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Lucida Console");
        parentFont = mono;
        parent = CreateWindowExW(0, u"EditTextParent", u"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                 420, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        d.FocusGained(parent);
        d.Pump();
    }
    void TearDown() override {
        DestroyWindow(parent);
        d.Pump();
        parentFont = nullptr;
        DeleteObject(mono);
        DeleteObject(backBrush);
        EXPECT_EQ(platform::LiveGraphicsObjects(), graphicsBefore);
    }
    HWND Box(const std::u16string& text, DWORD style, int width, int height = 24) {
        HWND box = CreateWindowExW(0, u"edit", text.c_str(), WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                                   height, parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
        EXPECT_NE(box, nullptr);
        d.Pump();
        return box;
    }
    Picture Shown(HWND box) { return testsupport::ClientPicture(d, box); }
    // A single click: the clock moves on first, so no two make a double click.
    void ClickAt(HWND box, int x, int y) {
        d.Advance(1000);
        const POINT p = d.ScreenPoint(box, x, y);
        d.Click(p.x, p.y);
        d.Pump();
    }
    static std::pair<DWORD, DWORD> Selection(HWND box) {
        DWORD a = 0, b = 0;
        SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    // The caret: the one column of the line drawn wholly in the text colour.
    static int CaretColumn(const Picture& p, int lineHeight) {
        for (int x = 0; x < p.width; ++x) {
            bool full = true;
            for (int y = 1; y < 1 + lineHeight && full; ++y)
                full = p.At(x, y) == kInk;
            if (full) return x;
        }
        return -1;
    }

    Driver d;
    HWND parent = nullptr;
    HFONT mono = nullptr;
    std::size_t graphicsBefore = 0;
};

// Runs of narrow and of wide letters, accented letters, the euro sign and
// characters beyond the basic plane show exactly as the font itself lays
// them out, in the parent's font when it selects one and in the box's own
// when it selects none (told by a repaint); the narrow letters stand as
// separate glyphs one advance of the drawing font apart.
TEST_F(EditText, LettersStandAtTheAdvancesOfTheFontTheyAreDrawnIn) {
    const struct {
        const char* name;
        std::u16string text;
    } cases[] = {{"narrow i", u"iiiiiiii"},
                 {"narrow l", u"llllllll"},
                 {"wide m", u"mmmm"},
                 {"wide W", u"WWWW"},
                 {"words", u"Centinaia illuminati"},
                 {"accents and euro", u"perch\u00e9 cos\u00ec: 5 \u20ac"},
                 {"surrogate pairs", u"a\U0001D400b\U0001F600c"}};
    for (const auto& [name, text] : cases) {
        HWND box = Box(text, ES_AUTOHSCROLL, 200);
        for (HFONT choice : {mono, static_cast<HFONT>(nullptr)}) {
            parentFont = choice;
            InvalidateRect(box, nullptr, FALSE);
            d.Pump();
            HFONT drawnIn = choice ? choice : BoxFont();
            const Picture shown = Shown(box);
            EXPECT_EQ(FirstDifference(shown, Reference(drawnIn, text, shown.width, shown.height, kMargin)),
                      "")
                << name << ", " << (choice ? "parent's font" : "box's own font");
            if (text[0] != u'i' && text[0] != u'l') continue;
            // Across the stems every letter stands alone, one advance after
            // the one before.
            const int advance = FontRuler(drawnIn).Width(text.substr(0, 1));
            const std::vector<int> starts = StemStarts(shown, kBack);
            ASSERT_EQ(starts.size(), text.size())
                << name << ", " << (choice ? "parent's font" : "box's own font");
            for (std::size_t k = 1; k < starts.size(); ++k)
                EXPECT_EQ(starts[k] - starts[k - 1], advance) << "letter " << k;
        }
        parentFont = mono;
        DestroyWindow(box);
    }
}

// A click on the boundary between two letters, or just left of it, puts the
// caret there, and the caret is drawn on that boundary; a press-drag selects
// the letters between, and the highlight covers exactly their cells.
TEST_F(EditText, ClicksAndSelectionsMeetTheLettersDrawn) {
    const FontRuler ruler(mono);
    for (const std::u16string text : {u"iiiiiiii", u"mmmmmmmm"}) {
        HWND box = Box(text, ES_AUTOHSCROLL, 200);
        const int advance = ruler.Width(text.substr(0, 1));
        ASSERT_NE(advance, FontRuler(BoxFont()).Width(text.substr(0, 1)));
        for (DWORD k = 1; k < text.size(); ++k) {
            const int boundary = kMargin + static_cast<int>(k) * advance;
            for (int x : {boundary, boundary - 1}) {
                ClickAt(box, x, 8);
                EXPECT_EQ(Selection(box), std::make_pair(k, k)) << "click at x " << x;
            }
            EXPECT_EQ(CaretColumn(Shown(box), ruler.Height()), boundary) << "caret " << k;
        }
        // Press on the boundary before letter 2, release on the one after letter 4.
        d.Advance(1000);
        const POINT from = d.ScreenPoint(box, kMargin + 2 * advance, 8);
        const POINT to = d.ScreenPoint(box, kMargin + 5 * advance, 8);
        d.Press(from.x, from.y);
        d.Move(to.x, to.y);
        d.Release(to.x, to.y);
        d.Pump();
        EXPECT_EQ(Selection(box), std::make_pair(DWORD{2}, DWORD{5}));
        const Picture shown = Shown(box);
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        for (int x = kMargin; x < shown.width - kMargin; ++x) {
            bool lit = false;
            for (int y = 1; y < 1 + ruler.Height(); ++y)
                lit = lit || shown.At(x, y) == highlight;
            const bool selected = x >= kMargin + 2 * advance && x < kMargin + 5 * advance;
            EXPECT_EQ(lit, selected) << "column " << x;
        }
        DestroyWindow(box);
    }
}

// Text wider than the box scrolls by the drawing font: with the caret at
// the end, the text shown ends at the caret, which stays inside the box.
TEST_F(EditText, ScrollingFollowsTheDrawingFont) {
    const FontRuler ruler(mono);
    const std::u16string text(30, u'm');
    HWND box = Box(u"", ES_AUTOHSCROLL, 100);
    ClickAt(box, 10, 8);
    d.Type(text);
    d.Pump();
    const Picture shown = Shown(box);
    const int caret = CaretColumn(shown, ruler.Height());
    ASSERT_GE(caret, kMargin);
    EXPECT_LT(caret, shown.width - kMargin);
    const int start = caret - ruler.Width(text);
    EXPECT_EQ(FirstDifference(shown, Reference(mono, text, shown.width, shown.height, start), caret), "");
}

// A multi-line box without horizontal scrolling wraps where the words fit
// in the drawing font: three letters and a blank take four advances, so a
// line of eight and a half advances holds two words.
TEST_F(EditText, WrapFollowsTheDrawingFont) {
    const FontRuler ruler(mono);
    const int advance = ruler.Width(u"m");
    ASSERT_EQ(ruler.Width(u" "), advance);
    HWND box = Box(u"mmm mmm mmm mmm mmm mmm", ES_MULTILINE, 2 * kMargin + 8 * advance + advance / 2, 120);
    EXPECT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), 3);
}

}  // namespace
