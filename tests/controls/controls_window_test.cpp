// The system controls as a program sees them through messages: button
// clicks and owner drawing, static hit testing and bitmaps, edit boxes
// (typing, selection, clipboard, read-only, limit, scrolling), scroll info,
// menus driven by keys posted into their loop, and the message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/handles.h"
#include "platform/winapi.h"
#include "platform/wm/frame.h"
#include "platform/wm/wm_internal.h"

namespace {

// One message the parent received. The item, bk, text and font fields are only filled for
// WM_DRAWITEM. For other messages they keep their zero defaults.
struct Record {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    DRAWITEMSTRUCT item{};
    COLORREF bk = 0, text = 0;
    HGDIOBJ font = nullptr;
};

// The shared log that ParentProc appends to. Tests clear it before each phase, so the counts they
// check cover only what that phase caused.
std::vector<Record> records;
// Made in SetUp and deleted in TearDown. It is returned from every colour request, so controls
// paint their background with kParentBk. StaticBitmapPixels relies on this.
HBRUSH ctlBrush = nullptr;
constexpr COLORREF kParentBk = RGB(10, 20, 30);
constexpr COLORREF kParentText = RGB(200, 100, 50);

// Logs what a control tells its parent. Colour requests set the parent's colours into the
// control's DC, are logged, and return ctlBrush. That lets the tests check that a later
// WM_DRAWITEM on the same DC still carries those colours. Other messages go to the default
// handling.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            records.push_back({msg, wParam, lParam});
            return 0;
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, kParentBk);
            SetTextColor(dc, kParentText);
            records.push_back({msg, wParam, lParam});
            return reinterpret_cast<LRESULT>(ctlBrush);
        }
        case WM_DRAWITEM: {
            Record r{msg, wParam, lParam};
            // The struct is copied, so the tests can still read it after this call has returned.
            r.item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The DC state is read during the draw. This shows whether the colours set in
            // WM_CTLCOLORBTN and the button's font are still selected when the face is drawn.
            r.bk = GetBkColor(r.item.hDC);
            r.text = GetTextColor(r.item.hDC);
            r.font = GetCurrentObject(r.item.hDC, OBJ_FONT);
            records.push_back(r);
            return TRUE;
        }
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// Drains the queue without blocking. Messages queued by creation, focus changes or destruction are
// then handled before the log is cleared or checked.
void Pump() {
    MSG m{};
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Builds a fresh filtered copy on each call. Indexing Commands()[0] after checking size()
// therefore sees the same log, because nothing runs in between.
std::vector<Record> Commands() {
    std::vector<Record> out;
    for (const Record& r : records) {
        if (r.msg == WM_COMMAND) out.push_back(r);
    }
    return out;
}

// Sizes the buffer for the length plus the terminator, then shrinks it to the count GetWindowTextW
// copied. For "abd", the buffer is 4 and the result has 3 characters.
std::u16string TextOf(HWND hwnd) {
    std::u16string s(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    s.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, s.data(), static_cast<int>(s.size()))));
    return s;
}

// Packs client coordinates the way mouse messages carry them: x in the low word and y in the high
// word.
LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        // The class is registered once per process, so later tests reuse it instead of registering
        // it again.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = ParentProc;
            wc.lpszClassName = u"ControlsTestParent";
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            RegisterClassW(&wc);
            registered = true;
        }
        // Counts taken before anything is created. TearDown compares against them to check that
        // every window, menu and graphics object made during the test is gone again.
        windowsBefore = platform::LiveObjects(platform::Kind::Window);
        menusBefore = platform::LiveObjects(platform::Kind::Menu);
        graphicsBefore = platform::LiveGraphicsObjects();
        ctlBrush = CreateSolidBrush(kParentBk);
        parent = CreateWindowExW(0, u"ControlsTestParent", u"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50,
                                 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        // Pumping and then clearing keeps the parent's own creation messages out of each test's
        // log.
        Pump();
        records.clear();
    }
    void TearDown() override {
        // Destroying the parent takes its children with it. The brush is deleted only after the
        // pump, once no window can still ask for it.
        DestroyWindow(parent);
        Pump();
        DeleteObject(ctlBrush);
        // Nothing the controls made outlives them.
        EXPECT_EQ(platform::LiveObjects(platform::Kind::Window), windowsBefore);
        EXPECT_EQ(platform::LiveObjects(platform::Kind::Menu), menusBefore);
        EXPECT_EQ(platform::LiveGraphicsObjects(), graphicsBefore);
    }
    // The id travels in the hMenu argument, which for a child window is its control id. It comes
    // back as the low word of WM_COMMAND's wParam. Every child sits at (10,10) and is 100x30
    // unless stated.
    HWND Child(LPCWSTR cls, LPCWSTR text, DWORD style, int id, int w = 100, int h = 30) {
        HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(c, nullptr);
        return c;
    }
    HWND parent = nullptr;
    std::size_t windowsBefore = 0, menusBefore = 0, graphicsBefore = 0;
};

// --- Buttons ---------------------------------------------------------------

// A press and release inside clicks; leaving before the release does not;
// the space bar clicks on release; BM_CLICK clicks an enabled button only.
TEST_F(Controls, ButtonClicks) {
    HWND b = Child(u"Button", u"&OK", WS_TABSTOP, 42);
    // (5,5) lies inside the 100x30 button, so the press puts it in the pushed state.
    SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    SendMessageW(b, WM_LBUTTONUP, 0, At(6, 6));
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, MAKEWPARAM(42, BN_CLICKED));
    EXPECT_EQ(Commands()[0].lParam, reinterpret_cast<LPARAM>(b));

    records.clear();
    SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    // x = 300 lies outside the 100-wide button. Moving there with the button held releases the
    // pushed look, and the later release sends no click.
    SendMessageW(b, WM_MOUSEMOVE, MK_LBUTTON, At(300, 5));
    EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    SendMessageW(b, WM_LBUTTONUP, 0, At(300, 5));
    EXPECT_TRUE(Commands().empty());

    // The space bar alone does nothing on key-down. The click is reported only on key-up.
    SendMessageW(b, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(Commands().empty());
    SendMessageW(b, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(Commands().size(), 1u);

    records.clear();
    EnableWindow(b, FALSE);
    SendMessageW(b, BM_CLICK, 0, 0);
    EXPECT_TRUE(Commands().empty());
    EnableWindow(b, TRUE);
    SendMessageW(b, BM_CLICK, 0, 0);
    EXPECT_EQ(Commands().size(), 1u);
}

// An owner-drawn button asks its parent for colours and then for the face
// with the same device context, which still holds those colours and the
// button's font; the item state follows focus, press and enabling.
TEST_F(Controls, OwnerDrawSequence) {
    HWND b = Child(u"Button", u"RESET", BS_OWNERDRAW | WS_TABSTOP, 7, 80, 30);
    // A negative height asks for a character height of 12.
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    struct Case {
        const char* name;
        bool focus, press, disable;
        UINT state;
    };
    const Case cases[] = {
        {"plain", false, false, false, 0},
        {"focused", true, false, false, ODS_FOCUS},
        {"pressed", true, true, false, ODS_FOCUS | ODS_SELECTED},
        {"disabled", false, false, true, ODS_DISABLED},
    };
    for (const Case& c : cases) {
        // Focus goes to the parent in the cases that expect no ODS_FOCUS.
        SetFocus(c.focus ? b : parent);
        EnableWindow(b, c.disable ? FALSE : TRUE);
        // The press holds the button in the pushed state until the WM_LBUTTONUP at the end of the
        // iteration, so the repaint in between reports ODS_SELECTED.
        if (c.press) SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, At(4, 4));
        Pump();
        records.clear();
        // UpdateWindow sends the paint directly. The colour and draw messages are therefore in the
        // log when it returns.
        InvalidateRect(b, nullptr, TRUE);
        UpdateWindow(b);
        ASSERT_GE(records.size(), 2u) << c.name;
        // The colour request and the draw are expected as the last two records, in that order.
        const Record& color = records[records.size() - 2];
        const Record& draw = records.back();
        EXPECT_EQ(color.msg, WM_CTLCOLORBTN) << c.name;
        EXPECT_EQ(color.lParam, reinterpret_cast<LPARAM>(b)) << c.name;
        ASSERT_EQ(draw.msg, WM_DRAWITEM) << c.name;
        EXPECT_EQ(draw.wParam, 7u);
        EXPECT_EQ(draw.item.CtlType, ODT_BUTTON);
        EXPECT_EQ(draw.item.CtlID, 7u);
        EXPECT_EQ(draw.item.hwndItem, b);
        EXPECT_EQ(reinterpret_cast<WPARAM>(draw.item.hDC), color.wParam) << c.name;
        EXPECT_EQ(draw.bk, kParentBk) << c.name;
        EXPECT_EQ(draw.text, kParentText) << c.name;
        EXPECT_EQ(draw.font, font) << c.name;
        // 80 is the width given to Child, so the item rectangle covers the whole button.
        EXPECT_EQ(draw.item.rcItem.right - draw.item.rcItem.left, 80) << c.name;
        EXPECT_EQ(draw.item.itemState & (ODS_FOCUS | ODS_SELECTED | ODS_DISABLED), c.state) << c.name;
        if (c.press) SendMessageW(b, WM_LBUTTONUP, 0, At(4, 4));
    }
    EnableWindow(b, TRUE);
    records.clear();
    SendMessageW(b, WM_LBUTTONDBLCLK, MK_LBUTTON, At(4, 4));
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(HIWORD(Commands()[0].wParam), BN_DOUBLECLICKED);
    // The button is destroyed before the font it still holds is deleted.
    DestroyWindow(b);
    DeleteObject(font);
}

TEST_F(Controls, ButtonDialogCodes) {
    struct Case {
        DWORD style;
        LRESULT code;
    };
    const Case cases[] = {{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                          {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                          {BS_OWNERDRAW, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}};
    for (const Case& c : cases) {
        HWND b = Child(u"Button", u"x", c.style, 1);
        // Streaming the style names the failing case.
        EXPECT_EQ(SendMessageW(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(b);
    }
}

// --- Statics ---------------------------------------------------------------

// Without SS_NOTIFY the pointer passes through; with it a press notifies.
TEST_F(Controls, StaticNotifyAndPassThrough) {
    HWND quiet = Child(u"static", u"label", 0, 3);
    HWND notify = Child(u"static", u"label", SS_NOTIFY, 4);
    // HTTRANSPARENT hands the pointer to whatever lies underneath. A plain static never receives
    // real clicks.
    EXPECT_EQ(SendMessageW(quiet, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    EXPECT_NE(SendMessageW(notify, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    // A message sent straight to the control skips hit testing, yet the plain static still reports
    // nothing.
    SendMessageW(quiet, WM_LBUTTONDOWN, MK_LBUTTON, At(2, 2));
    EXPECT_TRUE(Commands().empty());
    SendMessageW(notify, WM_LBUTTONDOWN, MK_LBUTTON, At(2, 2));
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, MAKEWPARAM(4, STN_CLICKED));
}

// A bitmap static shows the bitmap at its own size and the parent's brush
// around it; STM_SETIMAGE hands back the previous image.
TEST_F(Controls, StaticBitmapPixels) {
    // The static is 20x10 and the bitmap is 6x4. Points such as (10,2) and (2,7) therefore fall
    // outside the bitmap and show the parent's brush.
    HWND s = Child(u"static", u"", SS_BITMAP | SS_NOTIFY, 5, 20, 10);
    HDC screen = GetDC(parent);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 6, 4);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 6, 4};
    FillRect(mem, &all, red);
    // The previous bitmap is selected back before the memory DC is deleted, so the static gets a
    // bitmap that no DC holds.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(red);
    ReleaseDC(parent, screen);

    // No image was set before, so the previous image returned is 0.
    EXPECT_EQ(SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)), 0);
    EXPECT_EQ(SendMessageW(s, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bmp));
    UpdateWindow(s);
    HDC dc = GetDC(s);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 2), kParentBk);
    EXPECT_EQ(GetPixel(dc, 2, 7), kParentBk);
    ReleaseDC(s, dc);
    // Setting 0 hands back the bitmap and detaches it. Only after that is the bitmap deleted.
    EXPECT_EQ(SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bmp));
    DestroyWindow(s);
    DeleteObject(bmp);
}

// --- Edit boxes ------------------------------------------------------------

void Type(HWND edit, const std::u16string& s) {
    for (char16_t c : s)
        SendMessageW(edit, WM_CHAR, c, 0);
}

// EM_GETSEL writes the start and end through the two pointers.
std::pair<DWORD, DWORD> Sel(HWND edit) {
    DWORD a = 0, b = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
}

// Each matching notification code adds 1, because the comparison converts to 0 or 1.
int Notifications(WORD code) {
    int n = 0;
    for (const Record& r : Commands())
        n += HIWORD(r.wParam) == code;
    return n;
}

// Typed characters go in, Backspace takes one out, control characters and
// Tab are not text; each change by the user sends EN_CHANGE; the window
// text follows.
TEST_F(Controls, EditTyping) {
    HWND e = Child(u"edit", u"", ES_AUTOHSCROLL, 9);
    // Tab, 0x01 and 0x16 are not inserted as text. Only a, b and c change the box here.
    Type(e, u"ab\tc\x01\x16");
    SendMessageW(e, WM_CHAR, VK_BACK, 0);
    // A carriage return is not inserted in a single-line box, so it adds no change notification.
    Type(e, u"d\r");
    EXPECT_EQ(TextOf(e), u"abd");
    EXPECT_EQ(Notifications(EN_CHANGE), 5);  // a, b, c, Backspace, d
    EXPECT_EQ(SendMessageW(e, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);

    // ES_WANTRETURN makes Return a line break. It is stored as "\r\n", which gives two lines.
    HWND m = Child(u"edit", u"", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_AUTOHSCROLL, 10, 100, 60);
    Type(m, u"one\rtwo");
    EXPECT_EQ(TextOf(m), u"one\r\ntwo");
    EXPECT_EQ(SendMessageW(m, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(m, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
}

// Press-drag selects, a double click selects a word, and the clipboard
// commands copy, cut and paste through the desktop clipboard.
TEST_F(Controls, EditMouseSelectionAndClipboard) {
    HWND e = Child(u"edit", u"hello world", ES_AUTOHSCROLL, 11, 200, 24);
    // Dragging from x = 1 to x = 199 in a 200-wide box covers all 11 characters.
    SendMessageW(e, WM_LBUTTONDOWN, MK_LBUTTON, At(1, 5));
    SendMessageW(e, WM_MOUSEMOVE, MK_LBUTTON, At(199, 5));
    SendMessageW(e, WM_LBUTTONUP, 0, At(199, 5));
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{11}));
    // x = 4 lies in "hello", so the double click selects characters 0 to 5.
    SendMessageW(e, WM_LBUTTONDBLCLK, MK_LBUTTON, At(4, 5));
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{5}));

    SendMessageW(e, WM_COPY, 0, 0);
    EXPECT_EQ(platform::wm::ClipboardText(), u"hello");
    // Cut removes the selected "hello" and leaves " world".
    SendMessageW(e, WM_CUT, 0, 0);
    EXPECT_EQ(TextOf(e), u" world");
    // Position 6 is the end of " world", so the paste appends there.
    SendMessageW(e, EM_SETSEL, 6, 6);
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), u" worldhello");
    // A pasted line break ends a single-line paste.
    platform::wm::SetClipboardText(u"x\r\ny");
    // (0, -1) selects everything, so the paste replaces the whole text.
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), u"x");
}

// A read-only box takes no changes, still selects and copies, and paints
// through WM_CTLCOLORSTATIC; turning it editable again restores editing and
// WM_CTLCOLOREDIT.
TEST_F(Controls, EditReadOnly) {
    HWND e = Child(u"edit", u"fixed", ES_AUTOHSCROLL | ES_READONLY, 12);
    // Typing, Backspace, paste and cut are each tried. None may change the text or send EN_CHANGE.
    Type(e, u"zz");
    SendMessageW(e, WM_CHAR, VK_BACK, 0);
    platform::wm::SetClipboardText(u"pasted");
    SendMessageW(e, WM_PASTE, 0, 0);
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, WM_CUT, 0, 0);
    EXPECT_EQ(TextOf(e), u"fixed");
    SendMessageW(e, WM_COPY, 0, 0);
    EXPECT_EQ(platform::wm::ClipboardText(), u"fixed");
    EXPECT_EQ(Notifications(EN_CHANGE), 0);

    // Forces a synchronous repaint and reports the first colour request seen, or 0 if there was
    // none.
    auto paintColorMessage = [&] {
        records.clear();
        InvalidateRect(e, nullptr, TRUE);
        UpdateWindow(e);
        for (const Record& r : records) {
            if (r.msg == WM_CTLCOLORSTATIC || r.msg == WM_CTLCOLOREDIT) return r.msg;
        }
        return UINT{0};
    };
    EXPECT_EQ(paintColorMessage(), WM_CTLCOLORSTATIC);
    SendMessageW(e, EM_SETREADONLY, FALSE, 0);
    EXPECT_EQ(paintColorMessage(), WM_CTLCOLOREDIT);
    // The caret goes to 5, the end of "fixed".
    SendMessageW(e, EM_SETSEL, 5, 5);
    Type(e, u"!");
    EXPECT_EQ(TextOf(e), u"fixed!");
}

// The default limit is 30,000 characters: typing and pasting stop there and
// report EN_MAXTEXT; WM_SETTEXT is not cut.
TEST_F(Controls, EditLimit) {
    HWND e = Child(u"edit", u"", ES_AUTOHSCROLL, 13);
    EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 30000);
    // 29998 characters plus "bcd" means b and c fill the box to 30000. The d is refused, which
    // gives exactly one EN_MAXTEXT.
    const std::u16string almost(29998, u'a');
    SendMessageW(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(almost.c_str()));
    SendMessageW(e, EM_SETSEL, 29998, 29998);
    Type(e, u"bcd");
    EXPECT_EQ(GetWindowTextLengthW(e), 30000);
    EXPECT_EQ(Notifications(EN_MAXTEXT), 1);
    platform::wm::SetClipboardText(u"more");
    // The box is already full, so the pasted text adds nothing.
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextLengthW(e), 30000);
    const std::u16string over(30010, u'z');
    // WM_SETTEXT keeps all 30010 characters even though this is over the limit.
    SendMessageW(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(over.c_str()));
    EXPECT_EQ(GetWindowTextLengthW(e), 30010);
    // With a limit of 5 on an emptied box, only the first five of the seven typed digits stay.
    SendMessageW(e, EM_LIMITTEXT, 5, 0);
    SendMessageW(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
    Type(e, u"1234567");
    EXPECT_EQ(TextOf(e), u"12345");
}

// A multi-line box keeps its scroll bar in step with its lines: line,
// page, thumb and wheel scrolling move the first visible line.
TEST_F(Controls, EditVerticalScrolling) {
    HWND e = Child(u"edit", u"", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY | WS_VSCROLL,
                   14, 150, 80);
    std::u16string text;
    // Each of the 40 lines ends in "\r\n", so the text has 41 lines. Read-only keeps typing out of
    // it.
    for (int i = 0; i < 40; ++i)
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"\r\n";
    SendMessageW(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SCROLLINFO si{sizeof(si), SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 40);  // 41 lines: the last is empty
    ASSERT_GT(si.nPage, 0u);
    // page is the number of lines that fit. The expected positions below are derived from it.
    const int page = static_cast<int>(si.nPage);
    struct Step {
        UINT msg;
        WPARAM wParam;
        int first;
    };
    // A wheel notch down moves 3 lines (1 to 4) and a notch up moves back. Page down moves page -
    // 1 lines, at least 1. Bottom puts the last line at the bottom, giving 41 - page. A further
    // line down stays there.
    const Step steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 1},
        {WM_VSCROLL, SB_LINEDOWN, 2},
        {WM_VSCROLL, SB_LINEUP, 1},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 4},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 1},
        {WM_VSCROLL, SB_PAGEDOWN, 1 + std::max(1, page - 1)},
        {WM_VSCROLL, SB_TOP, 0},
        {WM_VSCROLL, SB_BOTTOM, 41 - page},
        {WM_VSCROLL, SB_LINEDOWN, 41 - page},
    };
    for (const Step& s : steps) {
        SendMessageW(e, s.msg, s.wParam, 0);
        EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), s.first) << s.msg << " " << s.wParam;
        GetScrollInfo(e, SB_VERT, &si);
        EXPECT_EQ(si.nPos, s.first);
    }
}

// --- Scroll info -----------------------------------------------------------

// Range, page and position are clamped as the system does: the page never
// exceeds the range, the position stays where a whole page fits.
TEST_F(Controls, ScrollInfoClamping) {
    struct Case {
        int min, max;
        UINT page;
        int pos;
        UINT wantPage;
        int wantPos;
    };
    // Examples: with a page of 10 in 0..99, position 95 becomes 90, the last place where a whole
    // page fits. A page of 50 over 0..9 becomes 10, so the position falls to 0. With max below
    // min, the table expects the position at min, which is 10.
    const Case cases[] = {
        {0, 99, 10, 50, 10, 50}, {0, 99, 10, 95, 10, 90}, {0, 99, 10, -5, 10, 0},
        {0, 9, 50, 3, 10, 0},    {5, 5, 0, 9, 0, 5},      {10, 2, 1, 7, 1, 10},
    };
    for (const Case& c : cases) {
        SCROLLINFO si{sizeof(si), SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        // SetScrollInfo returns the position after clamping.
        const int returned = SetScrollInfo(parent, SB_VERT, &si, FALSE);
        SCROLLINFO got{sizeof(got), SIF_ALL};
        ASSERT_TRUE(GetScrollInfo(parent, SB_VERT, &got));
        EXPECT_EQ(returned, c.wantPos) << c.min << ".." << c.max << " page " << c.page << " pos " << c.pos;
        EXPECT_EQ(got.nPage, c.wantPage);
        EXPECT_EQ(got.nPos, c.wantPos);
    }
    // On a destroyed window, setting returns 0 and getting fails.
    HWND gone = Child(u"static", u"", 0, 20);
    DestroyWindow(gone);
    SCROLLINFO si{sizeof(si), SIF_POS};
    EXPECT_EQ(SetScrollInfo(gone, SB_VERT, &si, FALSE), 0);
    EXPECT_FALSE(GetScrollInfo(gone, SB_VERT, &si));
}

}  // namespace
