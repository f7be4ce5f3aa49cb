// MessageBoxA / MessageBoxW: a small top-level window of its own, centred on
// the screen, with the caption, an icon, the text and push buttons labelled in
// the user's language. While it is open every other top-level window of the
// program is disabled (and re-enabled afterwards exactly as it was); a modal
// loop inside the call keeps timers and paints going. Enter presses the
// default (first) button or the focused one, Tab and the arrows move between
// buttons, each button's access key presses it. Escape and the close box give
// the "negative" answer: Cancel when there is one, otherwise No (Yes/No) or OK.
#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/controls_internal.h"
#include "platform/gdi/surface.h"
#include "platform/wm/frame_draw.h"
#include "platform/wm/menu_model.h"
#include "platform/wm/wm.h"

namespace platform::controls {
namespace {

// Builds a message box window with wrapped text, an icon and buttons, then blocks inside RunBox
// until an answer is recorded. RunBox lays the box out, files its Box record in the Boxes map
// under the window handle so BoxProc can reach it, disables the other top-level windows and runs
// the modal loop. Clicks, the close box and keys filtered through BoxKey all end in Finish, which
// keeps the first answer and sets done, ending the loop. RunBox then drops the map entry,
// re-enables what it disabled, destroys the window and restores the earlier active window and
// focus.
constexpr const WCHAR* kBoxClass = u"KelvoMessageBox";
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 480;

struct BoxButton {
    int id;
    std::u16string label;
};

// State shared by BoxProc, BoxKey and RunBox; buttons and ids are parallel, so ids[i] is the
// answer of buttons[i].
struct Box {
    std::vector<std::u16string> lines;  // the text, wrapped
    HICON icon = nullptr;
    int textLeft = kMargin;
    int lineHeight = 13;
    std::vector<HWND> buttons;
    std::vector<int> ids;
    int escapeAnswer = IDOK;
    int lastFocused = 0;  // the button that had the focus last
    int result = 0;
    bool done = false;
};

// Maps each open box window to its Box, which lives on RunBox's stack.
std::unordered_map<HWND, Box*>& Boxes() {
    static auto* boxes = new std::unordered_map<HWND, Box*>;
    return *boxes;
}

// The language of messages as the C library reads it: LC_ALL, LC_MESSAGES,
// then LANG, the first that is set and not empty.
bool ItalianUser() {
    // Only the first two letters of the first set variable decide, so any value starting with "it"
    // counts.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value[0] == 'i' && value[1] == 't';
    }
    return false;
}

// Only Yes/No and OK/Cancel get two buttons; any other value under MB_TYPEMASK falls back to a
// single OK. The order here is the left-to-right order on screen, and the first is the default.
std::vector<BoxButton> ButtonsFor(UINT type) {
    const bool it = ItalianUser();
    switch (type & MB_TYPEMASK) {
        case MB_YESNO:
            return {{IDYES, it ? u"&S\u00ec" : u"&Yes"}, {IDNO, u"&No"}};
        case MB_OKCANCEL:
            return {{IDOK, u"OK"}, {IDCANCEL, it ? u"&Annulla" : u"&Cancel"}};
        default:
            return {{IDOK, u"OK"}};
    }
}

int EscapeAnswerFor(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_YESNO:
            return IDNO;
        case MB_OKCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
    }
}

// Splits at explicit line breaks and wraps lines wider than `maxWidth` at blanks.
std::vector<std::u16string> WrapText(HDC dc, const std::u16string& text, int maxWidth) {
    std::vector<std::u16string> out;
    auto width = [&](const std::u16string& s) {
        SIZE size{};
        if (!s.empty()) GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    };
    std::size_t start = 0;
    // The <= test lets an empty text, or one ending in a break, still yield a final empty line.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        // The inner loop moves cut back to the blank before it, or one character when there is
        // none, until the head fits; for "aaa bbb" where only "aaa" fits, cut goes from 7 to 3.
        while (width(line) > maxWidth) {
            std::size_t cut = line.size();
            while (cut > 0 && width(line.substr(0, cut)) > maxWidth) {
                const std::size_t blank = line.rfind(u' ', cut - 1);
                cut = (blank == std::u16string::npos || blank == 0) ? cut - 1 : blank;
            }
            // A single character wider than maxWidth still goes on a line of its own, so the loop
            // always advances.
            if (cut == 0) cut = 1;
            out.push_back(line.substr(0, cut));
            line.erase(0, cut);
            // Blanks at the wrap point are dropped, so the next line starts with a visible
            // character.
            while (!line.empty() && line.front() == u' ')
                line.erase(0, 1);
        }
        out.push_back(line);
        if (end >= text.size()) break;
        start = (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? end + 2 : end + 1;
    }
    return out;
}

void DrawIconAt(HDC dc, HICON icon, int x, int y) {
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    if (!icon || !gdi::IconPixels(icon, &argb, &w, &h)) return;
    // Scales by a whole factor toward kIconSize: a 16-pixel icon is drawn at 2x, one of 32 or more
    // at 1x.
    const int scale = std::max(1, kIconSize / std::max(1, std::max(w, h)));
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const std::uint32_t p = argb[static_cast<std::size_t>(row) * w + col];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const int px = x + col * scale + dx, py = y + row * scale + dy;
                    COLORREF color = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                    // Partly transparent pixels are blended with what is already on the surface,
                    // read back with GetPixel; alpha 0 was skipped above.
                    if (a < 255) {
                        const COLORREF under = GetPixel(dc, px, py);
                        auto mix = [a](int top, int bottom) {
                            return (top * static_cast<int>(a) + bottom * (255 - static_cast<int>(a))) / 255;
                        };
                        color = RGB(mix(GetRValue(color), GetRValue(under)),
                                    mix(GetGValue(color), GetGValue(under)),
                                    mix(GetBValue(color), GetBValue(under)));
                    }
                    SetPixel(dc, px, py, color);
                }
            }
        }
    }
}

void FocusButton(Box& box, int index);

// Only the first answer counts; setting done is what stops RunBox's modal loop.
void Finish(Box& box, int answer) {
    if (box.done) return;
    box.result = answer;
    box.done = true;
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // box is null for messages that arrive before RunBox adds the map entry, such as those during
    // CreateWindowEx, or after it is erased.
    auto it = Boxes().find(hwnd);
    Box* box = it == Boxes().end() ? nullptr : it->second;
    switch (msg) {
        case WM_COMMAND:
            // Only BN_CLICKED from a child control counts; the control id is the answer id that
            // RunBox passed as its HMENU.
            if (box && lParam != 0 && HIWORD(wParam) == BN_CLICKED) Finish(*box, LOWORD(wParam));
            return 0;
        case WM_CLOSE:
            // Returns without DefWindowProcW, so the window is not destroyed here; RunBox tears it
            // down after the loop.
            if (box) Finish(*box, box->escapeAnswer);
            return 0;
        case WM_SETFOCUS:
            // As a dialog does: the focus goes on to the button that had it.
            if (box && !box->buttons.empty()) FocusButton(*box, box->lastFocused);
            return 0;
        case WM_ERASEBKGND:
            // WM_PAINT fills the whole client area, so erasing first is skipped.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = BeginPaint(hwnd, &ps);
            if (!dc) return 0;
            RECT rc{};
            GetClientRect(hwnd, &rc);
            FillSys(dc, rc, COLOR_BTNFACE);
            if (box) {
                if (box->icon) DrawIconAt(dc, box->icon, kMargin, kMargin);
                HGDIOBJ oldFont = SelectObject(dc, DefaultGuiFont());
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                const int textHeight = static_cast<int>(box->lines.size()) * box->lineHeight;
                // Text shorter than the icon is centred beside it: one 13-pixel line starts at 12
                // + (32 - 13) / 2 = 21.
                int y = kMargin + (box->icon && textHeight < kIconSize ? (kIconSize - textHeight) / 2 : 0);
                for (const std::u16string& line : box->lines) {
                    if (!line.empty()) {
                        ExtTextOutW(dc, box->textLeft, y, 0, nullptr, line.data(),
                                    static_cast<UINT>(line.size()), nullptr);
                    }
                    y += box->lineHeight;
                }
                SelectObject(dc, oldFont);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

int IndexOfButton(const Box& box, HWND hwnd) {
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        if (box.buttons[i] == hwnd) return static_cast<int>(i);
    }
    return -1;
}

void FocusButton(Box& box, int index) {
    const int n = static_cast<int>(box.buttons.size());
    if (n == 0) return;
    // Wraps the index both ways: with two buttons, -1 becomes 1 and 2 becomes 0.
    index = ((index % n) + n) % n;
    box.lastFocused = index;
    SetFocus(box.buttons[static_cast<std::size_t>(index)]);
}

// Keys meant for the box. True when the key was taken here.
bool BoxKey(Box& box, const MSG& msg) {
    // When the box itself holds the focus (activation gave it back), the
    // button that had it last counts.
    int focused = IndexOfButton(box, GetFocus());
    if (focused < 0) focused = box.lastFocused;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        switch (msg.wParam) {
            case VK_RETURN:
                // Enter answers with the focused button, which is the default one until the focus
                // moves.
                Finish(box, box.ids[static_cast<std::size_t>(focused)]);
                return true;
            case VK_ESCAPE:
                Finish(box, box.escapeAnswer);
                return true;
            case VK_TAB:
                FocusButton(box, focused + ((GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1));
                return true;
            case VK_LEFT:
            case VK_UP:
                FocusButton(box, focused - 1);
                return true;
            case VK_RIGHT:
            case VK_DOWN:
                FocusButton(box, focused + 1);
                return true;
            default:
                break;
        }
        const WPARAM vk = msg.wParam;
        // Letters and digits are matched against each button's access key, lowered first since
        // virtual-key codes for letters are upper case.
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
            const WCHAR key = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(vk)));
            for (std::size_t i = 0; i < box.buttons.size(); ++i) {
                if (AccessKeyOf(WindowText(box.buttons[i])) == key) {
                    Finish(box, box.ids[i]);
                    return true;
                }
            }
        }
        // Other Alt combinations are swallowed except Alt+F4, which goes on to be dispatched;
        // unmatched plain keys are dispatched too.
        return msg.message == WM_SYSKEYDOWN && msg.wParam != VK_F4;
    }
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) return true;  // nothing in the box takes text
    return false;
}

int RunBox(LPCWSTR text, LPCWSTR caption, UINT type) {
    Box box;
    box.escapeAnswer = EscapeAnswerFor(type);
    // Any icon flag gets the same question icon.
    if (type & MB_ICONMASK) box.icon = LoadIconW(nullptr, IDI_QUESTION);
    const std::vector<BoxButton> labels = ButtonsFor(type);
    // Measure the text in the font the box paints with.
    int textWidth = 0;
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = dc ? SelectObject(dc, DefaultGuiFont()) : nullptr;
        if (dc) {
            TEXTMETRICW tm{};
            if (GetTextMetricsW(dc, &tm))
                box.lineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
            box.lines = WrapText(dc, text ? std::u16string(text) : std::u16string(), kMaxTextWidth);
            for (const std::u16string& line : box.lines) {
                SIZE size{};
                if (!line.empty())
                    GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size);
                textWidth = std::max<int>(textWidth, size.cx);
            }
            SelectObject(dc, old);
            DeleteDC(dc);
        } else {
            box.lines = {text ? std::u16string(text) : std::u16string()};
            // Without a device context the text is not wrapped and its width is estimated at 7
            // pixels per code unit.
            textWidth = static_cast<int>(box.lines[0].size()) * 7;
        }
    }
    box.textLeft = kMargin + (box.icon ? kIconSize + kMargin : 0);
    const int textHeight = static_cast<int>(box.lines.size()) * box.lineHeight;
    const int bodyHeight = std::max(textHeight, box.icon ? kIconSize : 0);
    const int buttonsWidth = static_cast<int>(labels.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    // With an icon, one 100-pixel line and two buttons: textLeft 56, text side 56 + 100 + 12 =
    // 168, button side 2 * 81 - 6 + 24 = 180, so width 180; height 12 + 32 + 12 + 23 + 12 = 91.
    const int width = std::max(box.textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
    const int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);

    const HWND previousActive = GetActiveWindow();
    const HWND previousFocus = GetFocus();
    HWND hwnd = wm::CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kBoxClass, caption ? caption : u"",
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, width, height, nullptr, nullptr,
                                   nullptr, nullptr);
    if (!hwnd) return 0;
    // Registered right after creation so BoxProc finds the Box for painting, clicks and focus from
    // here on.
    Boxes()[hwnd] = &box;
    int bx = (width - buttonsWidth) / 2;
    const int by = height - kMargin - kButtonHeight;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Only the first button is the default push button; the control id carries the answer.
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = wm::CreateWindowEx(
            0, u"Button", labels[i].label.c_str(), style, bx, by, kButtonWidth, kButtonHeight, hwnd,
            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(labels[i].id)), nullptr, nullptr);
        if (button) {
            SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultGuiFont()), 0);
            box.buttons.push_back(button);
            box.ids.push_back(labels[i].id);
        }
        bx += kButtonWidth + kButtonGap;
    }
    // With no button the box could not be answered, so it is torn down and 0 returned.
    if (box.buttons.empty()) {
        Boxes().erase(hwnd);
        DestroyWindow(hwnd);
        return 0;
    }
    // Every other top-level window waits for the answer.
    std::vector<HWND> disabled;
    // Only windows enabled now are collected, so re-enabling them afterwards leaves already
    // disabled ones as they were.
    for (HWND other = GetWindow(hwnd, GW_HWNDFIRST); other; other = GetWindow(other, GW_HWNDNEXT)) {
        if (other != hwnd && IsWindowEnabled(other)) disabled.push_back(other);
    }
    for (HWND other : disabled)
        EnableWindow(other, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    FocusButton(box, 0);

    const bool answered = wm::RunModalLoop(
        [&] { return !box.done && IsWindow(hwnd); },
        [&](const MSG& msg) {
            // Keys for the box or any of its buttons go through BoxKey first; everything else, and
            // keys BoxKey does not take, is dispatched normally.
            const bool forBox = msg.hwnd == hwnd || (msg.hwnd && GetAncestor(msg.hwnd, GA_ROOT) == hwnd);
            return forBox && BoxKey(box, msg) ? wm::ModalStep::Handled : wm::ModalStep::Dispatch;
        });
    if (!answered) box.result = 0;
    // The answer counts only if Finish ran and the window still exists; otherwise the result is 0.
    const int answer = box.done && IsWindow(hwnd) ? box.result : 0;
    // Erased before DestroyWindow so BoxProc does not reach the Box while RunBox is returning.
    Boxes().erase(hwnd);
    for (HWND other : disabled) {
        if (IsWindow(other)) EnableWindow(other, TRUE);
    }
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    if (previousActive && IsWindow(previousActive)) SetForegroundWindow(previousActive);
    if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
    return answer;
}

}  // namespace

void RegisterMessageBoxClass() {
    RegisterControlClass(kBoxClass, BoxProc, 0, IDC_ARROW);
}

}  // namespace platform::controls

// The owner window is not used; the box is always a top-level window of its own.
int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    return platform::controls::RunBox(text, caption, type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // Narrow text maps byte value v to code unit v.
    auto widen = [](LPCSTR s) {
        std::u16string out;
        for (; s && *s; ++s)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
        return out;
    };
    const std::u16string wideText = widen(text);
    const std::u16string wideCaption = widen(caption);
    // A null caption stays null, so RunBox shows an empty one; a null text has already widened to
    // an empty string.
    return MessageBoxW(owner, wideText.c_str(), caption ? wideCaption.c_str() : nullptr, type);
}
