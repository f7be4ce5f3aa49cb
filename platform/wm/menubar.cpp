// The menu bar of a top-level window and its drop-down menus. The bar is
// drawn into the window's non-client area by the window manager calling
// PaintMenuBar; a press on it, Alt or F10 starts a modal tracking loop here
// that opens drop-downs (top-most pop-up windows of a private class), follows
// the mouse and the keyboard, and posts WM_COMMAND for the chosen item after
// everything has closed. Timers and paints keep running inside the loop.
#include <algorithm>
#include <cwctype>
#include <vector>

#include "platform/wm/frame.h"
#include "platform/wm/frame_draw.h"
#include "platform/wm/menu_model.h"
#include "platform/wm/wm_internal.h"

namespace platform::wm {
namespace {

constexpr const WCHAR* kPopupClass = u"KelvoMenuDropDown";
// Pixels of space on each side of a title's text in the bar.
constexpr int kTitlePadding = 7;
// Margins in pixels left and right of an item's text in a drop-down.
constexpr int kItemLeft = 20;
constexpr int kItemRight = 16;
constexpr int kSeparatorHeight = 8;
// Inset in pixels of the items from the drop-down's edges, leaving room for the raised edge.
constexpr int kPopupBorder = 3;

// A DC for measuring menu text (no window needed).
class MeasureDc {
public:
    // A memory DC compatible with the screen, holding the default GUI font so that measurements
    // match what the bar and the drop-downs paint.
    MeasureDc() : dc_(CreateCompatibleDC(nullptr)) {
        if (dc_) old_ = SelectObject(dc_, DefaultGuiFont());
    }
    ~MeasureDc() {
        if (dc_) {
            // The original font goes back into the DC before the DC is deleted.
            SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
    }
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    SIZE Text(const std::u16string& caption) {
        // Without a DC the size is estimated at 7 pixels per character and 13 pixels high.
        if (!dc_) return {static_cast<LONG>(7 * caption.size()), 13};
        return MeasureAccessText(dc_, caption);
    }
    int FontHeight() {
        TEXTMETRICW tm{};
        if (!dc_ || !GetTextMetricsW(dc_, &tm)) return 13;
        return tm.tmHeight;
    }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

int RowHeight(MeasureDc& m) {
    // At least 19 pixels; a font 16 pixels high gives 22.
    return std::max(19, m.FontHeight() + 6);
}
int ItemHeight(MeasureDc& m) {
    return std::max(18, m.FontHeight() + 6);
}

// Title rectangles of a bar laid out in `bar` (rows wrap when full).
std::vector<RECT> TitleRects(const MenuObject& menu, const RECT& bar, MeasureDc& m) {
    std::vector<RECT> rects;
    const int row = RowHeight(m);
    int x = bar.left, y = bar.top;
    for (const MenuItem& item : menu.items) {
        // Each title is its caption's width plus kTitlePadding on both sides.
        const int w = m.Text(item.text).cx + 2 * kTitlePadding;
        // A title moves to a new row only when it is not the first on its row, so a title wider
        // than the bar stays alone on its row and overflows it. With the bar 0..200 and three
        // titles 80 wide, the third starts the second row at x = 0.
        if (x > bar.left && x + w > bar.right) {
            x = bar.left;
            y += row;
        }
        // The rectangles are in the bar's own coordinates; callers pass the bar in window
        // coordinates, so the results are window coordinates.
        rects.push_back({x, y, x + w, y + row});
        x += w;
    }
    return rects;
}

// --- Tracking state (one menu loop at a time) ---

struct Tracking {
    HWND hwnd = nullptr;
    HMENU bar = nullptr;
    int title = -1;        // highlighted title
    HWND popup = nullptr;  // the open drop-down
    HMENU popupMenu = nullptr;
    int item = -1;                // highlighted item of the drop-down
    std::vector<RECT> itemRects;  // in the drop-down's client coordinates
    bool done = false;
    // Cleared by any key other than Alt, so Alt pressed and then released alone ends the loop,
    // while Alt followed by another key does not.
    bool altAlone = false;  // Alt went down inside the loop with no key after it yet
    // The command identifier posted as WM_COMMAND after the loop; it counts only when haveChoice
    // is set.
    UINT_PTR chosen = 0;
    bool haveChoice = false;
};

// Points at the Tracking on RunLoop's stack while a loop runs and is null otherwise; PaintMenuBar,
// PaintPopup and ShownMenu read it.
Tracking* g_tracking = nullptr;

bool Selectable(const MenuItem& item) {
    // Disabled items can still be highlighted; only separators are skipped by the keyboard.
    return !(item.flags & MF_SEPARATOR);
}

void RedrawBar(Tracking& t) {
    if (IsWindow(t.hwnd)) RedrawNonClient(t.hwnd);
}

void ClosePopup(Tracking& t) {
    if (t.popup) {
        // t.popup is cleared before DestroyWindow, so that while the window is destroyed
        // PaintPopup no longer takes it for the open drop-down.
        HWND popup = t.popup;
        t.popup = nullptr;
        DestroyWindow(popup);
    }
    t.popupMenu = nullptr;
    t.item = -1;
    t.itemRects.clear();
}

void InvalidatePopup(Tracking& t) {
    if (t.popup) InvalidateRect(t.popup, nullptr, FALSE);
}

// Opens the drop-down of title `index`; `selectFirst` highlights its first item
// (keyboard), otherwise nothing is highlighted (mouse).
void OpenPopup(Tracking& t, int index, bool selectFirst) {
    ClosePopup(t);
    MenuObject* bar = FindMenu(t.bar);
    // The old drop-down is closed first, so an index out of range leaves no drop-down open.
    if (!bar || index < 0 || index >= static_cast<int>(bar->items.size())) return;
    // The title is highlighted even when no drop-down follows, as for a disabled title or one
    // without a submenu.
    t.title = index;
    RedrawBar(t);
    const MenuItem& title = bar->items[static_cast<std::size_t>(index)];
    if (!(title.flags & MF_POPUP) || !ItemEnabled(title)) return;
    MenuObject* sub = FindMenu(title.submenu);
    if (!sub || sub->items.empty()) return;
    // The owner gets WM_INITMENUPOPUP with the submenu handle and the title's index in the low
    // word of lParam, and may enable, disable or add items before they are measured.
    SendMessageW(t.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(title.submenu),
                 MAKELPARAM(static_cast<WORD>(index), 0));
    sub = FindMenu(title.submenu);  // the owner may have changed it
    if (!sub || sub->items.empty()) return;
    MeasureDc m;
    const int itemHeight = ItemHeight(m);
    int width = 0, y = kPopupBorder;
    std::vector<RECT> rects;
    for (const MenuItem& item : sub->items) {
        const int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : itemHeight;
        width = std::max<int>(width, m.Text(item.text).cx);
        rects.push_back({kPopupBorder, y, 0, y + h});
        y += h;
    }
    // The width is the widest caption plus both item margins and both borders, and at least 100: a
    // widest caption of 60 pixels gives 60 + 20 + 16 + 6 = 102.
    width += kItemLeft + kItemRight + 2 * kPopupBorder;
    width = std::max(width, 100);
    for (RECT& r : rects)
        r.right = width - kPopupBorder;
    // Under the title, in screen coordinates.
    const RECT barRect = MenuBarRect(t.hwnd);
    const std::vector<RECT> titles = TitleRects(*bar, barRect, m);
    RECT window{};
    GetWindowRect(t.hwnd, &window);
    // Title rectangles are in window coordinates, so adding the window's origin puts the drop-down
    // at the title's bottom-left corner on the screen.
    int x = window.left + titles[static_cast<std::size_t>(index)].left;
    int top = window.top + titles[static_cast<std::size_t>(index)].bottom;
    const int height = y + kPopupBorder;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // A drop-down past the right edge of the screen is moved left to end at that edge, but never
    // left of 0.
    if (screenW > 0 && x + width > screenW) x = std::max(0, screenW - width);
    if (screenH > 0 && top + height > screenH)
        top = std::max(0, window.top + titles[static_cast<std::size_t>(index)].top - height);
    t.popupMenu = title.submenu;
    t.itemRects = std::move(rects);
    t.item = -1;
    // With no selectable item t.item stays -1.
    if (selectFirst) {
        for (std::size_t i = 0; i < sub->items.size(); ++i) {
            if (Selectable(sub->items[i])) {
                t.item = static_cast<int>(i);
                break;
            }
        }
    }
    // The drop-down owns no activation and stays above other windows, so the keyboard stays with
    // the window that runs the loop.
    t.popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, nullptr,
                             WS_POPUP, x, top, width, height, nullptr, nullptr, nullptr, nullptr);
    if (t.popup) ShowWindow(t.popup, SW_SHOWNOACTIVATE);
}

void Choose(Tracking& t) {
    MenuObject* sub = FindMenu(t.popupMenu);
    if (!sub || t.item < 0 || t.item >= static_cast<int>(sub->items.size())) return;
    const MenuItem& item = sub->items[static_cast<std::size_t>(t.item)];
    // Disabled items, separators and submenu titles are never chosen; the loop then keeps running.
    if (!ItemEnabled(item) || (item.flags & (MF_SEPARATOR | MF_POPUP))) return;
    t.chosen = item.id;
    t.haveChoice = true;
    // The WM_COMMAND is only posted once RunLoop has closed everything.
    t.done = true;
}

void MoveItem(Tracking& t, int direction) {
    MenuObject* sub = FindMenu(t.popupMenu);
    if (!sub || sub->items.empty()) return;
    const int n = static_cast<int>(sub->items.size());
    int i = t.item;
    // At most n steps, so a menu of separators alone leaves the selection as it was.
    for (int step = 0; step < n; ++step) {
        // From no selection the first step lands on the first item (down) or the last (up);
        // otherwise it wraps, so with 4 items going down from item 3 gives item 0.
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        if (Selectable(sub->items[static_cast<std::size_t>(i)])) {
            t.item = i;
            InvalidatePopup(t);
            return;
        }
    }
}

void MoveTitle(Tracking& t, int direction) {
    MenuObject* bar = FindMenu(t.bar);
    if (!bar || bar->items.empty()) return;
    const int n = static_cast<int>(bar->items.size());
    // With no title highlighted either direction starts at title 0; otherwise the move wraps
    // around the bar.
    const int next = t.title < 0 ? 0 : (t.title + direction + n) % n;
    // When a drop-down is open the neighbouring title's drop-down opens with its first item
    // selected; otherwise only the highlight moves.
    if (t.popup) {
        OpenPopup(t, next, true);
    } else {
        t.title = next;
        RedrawBar(t);
    }
}

// An access key typed while the menu is active. True when it matched.
bool AccessKey(Tracking& t, WCHAR key) {
    key = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(key)));
    // With a drop-down open only its items are searched, and a key that matches none of them does
    // not fall back to the titles.
    if (MenuObject* sub = t.popup ? FindMenu(t.popupMenu) : nullptr) {
        for (std::size_t i = 0; i < sub->items.size(); ++i) {
            if (Selectable(sub->items[i]) && AccessKeyOf(sub->items[i].text) == key) {
                t.item = static_cast<int>(i);
                InvalidatePopup(t);
                // A match selects the item and tries to choose it; for a disabled item or a
                // submenu title Choose does nothing and the item stays highlighted.
                Choose(t);
                return true;
            }
        }
        return false;
    }
    MenuObject* bar = FindMenu(t.bar);
    if (!bar) return false;
    for (std::size_t i = 0; i < bar->items.size(); ++i) {
        // Titles match whether enabled or not; OpenPopup only highlights a disabled title.
        if (AccessKeyOf(bar->items[i].text) == key) {
            OpenPopup(t, static_cast<int>(i), true);
            return true;
        }
    }
    return false;
}

// Where a screen point lies: on a title (index) or on a drop-down item.
struct Hit {
    int title = -1;
    int item = -1;
    bool inPopup = false;
};

Hit HitTest(Tracking& t, POINT screen) {
    Hit hit;
    // The drop-down is tested first because it may lie over the bar.
    if (t.popup) {
        RECT pr{};
        GetWindowRect(t.popup, &pr);
        if (Contains(pr, screen)) {
            hit.inPopup = true;
            // Relative to the drop-down's window origin, the same frame as itemRects. A point on
            // the drop-down outside every item rectangle gives inPopup with item -1.
            const POINT local{screen.x - pr.left, screen.y - pr.top};
            for (std::size_t i = 0; i < t.itemRects.size(); ++i) {
                if (Contains(t.itemRects[i], local)) hit.item = static_cast<int>(i);
            }
            return hit;
        }
    }
    MenuObject* bar = FindMenu(t.bar);
    if (!bar || !IsWindow(t.hwnd)) return hit;
    RECT window{};
    GetWindowRect(t.hwnd, &window);
    // Title rectangles are laid out in window coordinates, so the screen point is made relative to
    // the window's top-left corner.
    const POINT local{screen.x - window.left, screen.y - window.top};
    MeasureDc m;
    const std::vector<RECT> titles = TitleRects(*bar, MenuBarRect(t.hwnd), m);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (Contains(titles[i], local)) hit.title = static_cast<int>(i);
    }
    return hit;
}

POINT ScreenPointOf(const MSG& msg) {
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // Only client mouse messages from WM_MOUSEMOVE up to the button messages carry client
    // coordinates; WM_MOUSEWHEEL and the non-client messages already carry screen coordinates.
    if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL && msg.message != WM_MOUSEWHEEL) {
        ClientToScreen(msg.hwnd, &p);  // client-area messages carry client coordinates
    }
    return p;
}

void HandleKey(Tracking& t, WPARAM key) {
    // Set for Alt and cleared by every other key, so only an Alt press followed directly by its
    // release leaves the menu.
    t.altAlone = key == VK_MENU;
    switch (key) {
        case VK_LEFT:
            MoveTitle(t, -1);
            break;
        case VK_RIGHT:
            MoveTitle(t, 1);
            break;
        case VK_DOWN:
            if (t.popup) {
                MoveItem(t, 1);
            } else {
                // Up, Down and Return drop down the highlighted title's menu (or the first
                // title's) when none is open yet, with its first item selected.
                OpenPopup(t, t.title < 0 ? 0 : t.title, true);
            }
            break;
        case VK_UP:
            if (t.popup) {
                MoveItem(t, -1);
            } else {
                OpenPopup(t, t.title < 0 ? 0 : t.title, true);
            }
            break;
        case VK_RETURN:
            if (t.popup) {
                Choose(t);
            } else {
                OpenPopup(t, t.title < 0 ? 0 : t.title, true);
            }
            break;
        case VK_ESCAPE:
            // Escape closes an open drop-down while keeping the title highlighted; a second Escape
            // leaves the menu.
            if (t.popup) {
                ClosePopup(t);
                RedrawBar(t);
            } else {
                t.done = true;
            }
            break;
        case VK_MENU:
            break;  // Alt pressed and released alone leaves the menu (on the release)
        case VK_F10:
            t.done = true;
            break;
        default:
            // Letters and digits become access keys here through KeyCharacter; other characters
            // arrive later as WM_CHAR or WM_SYSCHAR.
            if (WCHAR c = KeyCharacter(static_cast<int>(key))) AccessKey(t, c);
            break;
    }
}

void HandleMouse(Tracking& t, const MSG& msg) {
    const Hit hit = HitTest(t, ScreenPointOf(msg));
    switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            // Moving onto another title switches drop-downs only while one is open; with the title
            // highlighted alone, the mouse changes nothing.
            if (hit.title >= 0 && hit.title != t.title && t.popup) OpenPopup(t, hit.title, false);
            // Moving onto the drop-down's border sets the highlight to -1, while leaving the
            // drop-down keeps the last item highlighted.
            if (hit.inPopup && hit.item != t.item) {
                t.item = hit.item;
                InvalidatePopup(t);
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // A press inside the drop-down does nothing; the choice is made on the release, so a
            // press on a title, a drag and a release on an item choose that item.
            if (hit.inPopup) break;
            if (hit.title >= 0) {
                if (hit.title == t.title && t.popup) {
                    t.done = true;  // a second click on the open title closes the menu
                } else {
                    OpenPopup(t, hit.title, false);
                }
                break;
            }
            t.done = true;  // a click outside closes the menu
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            // A release outside the drop-down's items is ignored.
            if (hit.inPopup && hit.item >= 0) {
                t.item = hit.item;
                Choose(t);
            }
            break;
        default:
            break;
    }
}

void RunLoop(Tracking& t) {
    // The previous loop's state is kept and put back at the end, so g_tracking always points at
    // the innermost loop.
    Tracking* outer = g_tracking;
    g_tracking = &t;
    SendMessageW(t.hwnd, WM_ENTERMENULOOP, 0, 0);
    // Capture makes every mouse message go to the window, also outside it, so that clicks
    // elsewhere close the menu.
    SetCapture(t.hwnd);
    RedrawBar(t);
    RunModalLoop(
        [&] { return !t.done && IsWindow(t.hwnd); },
        [&](const MSG& msg) {
            switch (msg.message) {
                case WM_SYSKEYDOWN:
                    // With Alt held the character comes from the key press: an
                    // access key that is no letter ("?") arrives as WM_SYSCHAR.
                    TranslateMessage(&msg);
                    HandleKey(t, msg.wParam);
                    return ModalStep::Handled;
                case WM_KEYDOWN:
                    HandleKey(t, msg.wParam);
                    return ModalStep::Handled;
                case WM_CHAR:
                case WM_SYSCHAR:
                    // Letters and digits were taken from the key presses already.
                    if (!KeyCharacter(static_cast<int>(std::towupper(static_cast<wint_t>(msg.wParam)))))
                        AccessKey(t, static_cast<WCHAR>(msg.wParam));
                    return ModalStep::Handled;
                case WM_CANCELMODE:  // the window lost the activation
                    t.done = true;
                    return ModalStep::Handled;
                case WM_KEYUP:
                case WM_SYSKEYUP:
                    // On the release, so that it does not reach the window and
                    // select the bar again.
                    if (msg.wParam == static_cast<WPARAM>(VK_MENU) && t.altAlone) t.done = true;
                    return ModalStep::Handled;
                case WM_MOUSEMOVE:
                case WM_NCMOUSEMOVE:
                case WM_LBUTTONDOWN:
                case WM_LBUTTONUP:
                case WM_LBUTTONDBLCLK:
                case WM_NCLBUTTONDOWN:
                case WM_NCLBUTTONUP:
                case WM_RBUTTONDOWN:
                case WM_RBUTTONUP:
                case WM_MBUTTONDOWN:
                case WM_MBUTTONUP:
                case WM_MOUSEWHEEL:
                    HandleMouse(t, msg);
                    return ModalStep::Handled;
                default:
                    break;
            }
            // Messages reach their windows untranslated: the menu took the keys.
            DispatchMessageW(&msg);
            // Timers, paints and other messages still reach their windows; losing the mouse
            // capture to another window ends the menu.
            if (IsWindow(t.hwnd) && GetCapture() != t.hwnd) t.done = true;  // another window took the mouse
            return ModalStep::Handled;
        });
    // The cleanup runs in this order: drop-down, capture, title highlight, global state, then the
    // repaint shows an unlit bar.
    ClosePopup(t);
    if (IsWindow(t.hwnd) && GetCapture() == t.hwnd) ReleaseCapture();
    t.title = -1;
    g_tracking = outer;
    if (IsWindow(t.hwnd)) {
        RedrawBar(t);
        SendMessageW(t.hwnd, WM_EXITMENULOOP, 0, 0);
        // Characters of the keys the menu consumed must not reach the window.
        MSG drop{};
        // Both loops drain every queued character message of the thread, not only those of this
        // window.
        while (PeekMessageW(&drop, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) {
        }
        while (PeekMessageW(&drop, nullptr, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE)) {
        }
        // The identifier is cut to 16 bits in the low word with 0 in the high word, and posted
        // rather than sent, so the window handles it after the loop has returned.
        if (t.haveChoice) PostMessageW(t.hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(t.chosen), 0), 0);
    }
}

void PaintPopup(HWND popup) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(popup, &ps);
    if (!dc) return;
    RECT rc{};
    GetClientRect(popup, &rc);
    FillSys(dc, rc, COLOR_MENU);
    DrawRaisedEdge(dc, rc);
    Tracking* t = g_tracking;
    // Items are painted only for the drop-down of the running loop; any other window of this class
    // shows only its background and edge.
    MenuObject* sub = t && t->popup == popup ? FindMenu(t->popupMenu) : nullptr;
    if (sub) {
        HGDIOBJ oldFont = SelectObject(dc, DefaultGuiFont());
        SetBkMode(dc, TRANSPARENT);
        for (std::size_t i = 0; i < sub->items.size() && i < t->itemRects.size(); ++i) {
            const MenuItem& item = sub->items[i];
            const RECT r = t->itemRects[i];
            if (item.flags & MF_SEPARATOR) {
                // A separator is a dark line with a light line under it, across the item's middle
                // and one pixel in from each side.
                const int y = (r.top + r.bottom) / 2;
                RECT dark{r.left + 1, y - 1, r.right - 1, y};
                RECT light{r.left + 1, y, r.right - 1, y + 1};
                FillSys(dc, dark, COLOR_BTNSHADOW);
                FillSys(dc, light, COLOR_BTNHIGHLIGHT);
                continue;
            }
            const bool highlighted = static_cast<int>(i) == t->item;
            if (highlighted) FillSys(dc, r, COLOR_HIGHLIGHT);
            RECT text{r.left + kItemLeft, r.top, r.right - kItemRight, r.bottom};
            if (!ItemEnabled(item)) {
                // A disabled item not highlighted is drawn embossed: a light copy one pixel down
                // and right, then the grey text over it.
                if (!highlighted) {
                    RECT shadow = text;
                    shadow = Offset(shadow, 1, 1);
                    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
                    DrawAccessText(dc, item.text, shadow, DT_LEFT);
                }
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            } else {
                SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
            }
            DrawAccessText(dc, item.text, text, DT_LEFT);
        }
        SelectObject(dc, oldFont);
    }
    EndPaint(popup, &ps);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            PaintPopup(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // The background is left unerased because PaintPopup fills the whole client area
            // itself.
            return 1;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// How a menu loop starts: with the title highlighted alone (Alt, F10), or
// with its menu dropped down, nothing selected (a press on the title) or its
// first item selected (an access key).
enum class Start { TitleOnly, DropDown, DropDownFirstItem };

void Track(HWND hwnd, HMENU menu, int title, Start start) {
    // Only one menu loop runs at a time anywhere; a request during a running loop is ignored.
    if (g_tracking || !IsWindow(hwnd) || !FindMenu(menu)) return;  // one menu at a time
    Tracking t;
    t.hwnd = hwnd;
    t.bar = menu;
    t.title = title;
    // TitleOnly runs the loop with the title highlighted and no drop-down open.
    if (start != Start::TitleOnly) OpenPopup(t, title, start == Start::DropDownFirstItem);
    RunLoop(t);
}

}  // namespace

// Must run before any menu drops down; without the class CreateWindowEx fails and the loop runs
// with no drop-down shown.
void RegisterFrameClasses() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    RegisterWindowClass(&wc);
}

int MenuBarHeight(HMENU menu, int width) {
    MenuObject* m = FindMenu(menu);
    if (!m) return 0;
    MeasureDc dc;
    // The bar is laid out from y = 0, so the last title's bottom is the total height of all rows;
    // a width below 1 counts as 1, putting each title on a row of its own.
    const std::vector<RECT> titles = TitleRects(*m, {0, 0, std::max(1, width), 0}, dc);
    // A menu with no items still takes one row.
    return titles.empty() ? RowHeight(dc) : static_cast<int>(titles.back().bottom);
}

void PaintMenuBar(HWND hwnd, HMENU menu, HDC dc, const RECT& bar) {
    // The whole bar is filled even when the menu handle is stale.
    FillSys(dc, bar, COLOR_MENUBAR);
    MenuObject* m = FindMenu(menu);
    if (!m) return;
    MeasureDc measure;
    const std::vector<RECT> titles = TitleRects(*m, bar, measure);
    // Only the window whose loop is running shows a highlighted title.
    const int highlighted = g_tracking && g_tracking->hwnd == hwnd ? g_tracking->title : -1;
    HGDIOBJ oldFont = SelectObject(dc, DefaultGuiFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // TitleRects yields one rectangle per item, so i indexes items as well.
        const MenuItem& item = m->items[i];
        const bool lit = static_cast<int>(i) == highlighted;
        if (lit) FillSys(dc, titles[i], COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(!ItemEnabled(item) ? COLOR_GRAYTEXT
                                     : lit              ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_MENUTEXT));
        DrawAccessText(dc, item.text, titles[i], DT_CENTER);
    }
    // The DC's text colour, background mode and font are restored for the caller.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void TrackMenuFromMouse(HWND hwnd, HMENU menu, POINT windowPoint) {
    MenuObject* m = FindMenu(menu);
    if (!m || !IsWindow(hwnd)) return;
    MeasureDc measure;
    const std::vector<RECT> titles = TitleRects(*m, MenuBarRect(hwnd), measure);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // A press on the bar outside every title starts no loop.
        if (Contains(titles[i], windowPoint)) {
            Track(hwnd, menu, static_cast<int>(i), Start::DropDown);
            return;
        }
    }
}

void TrackMenuFromKeyboard(HWND hwnd, HMENU menu, WCHAR accessKey) {
    MenuObject* m = FindMenu(menu);
    if (!m || m->items.empty() || !IsWindow(hwnd)) return;
    // Alt or F10 highlights the first title without dropping its menu down.
    if (accessKey == 0) {
        Track(hwnd, menu, 0, Start::TitleOnly);
        return;
    }
    // A key that matches no title's access key starts no loop.
    const WCHAR key = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(accessKey)));
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        if (AccessKeyOf(m->items[i].text) == key) {
            Track(hwnd, menu, static_cast<int>(i), Start::DropDownFirstItem);
            return;
        }
    }
}

MenuShown ShownMenu(HWND hwnd) {
    MenuShown shown;
    if (!g_tracking || g_tracking->hwnd != hwnd) return shown;
    shown.title = g_tracking->title;
    shown.dropped = g_tracking->popup != nullptr;
    // An item is reported only while a drop-down is open.
    shown.item = shown.dropped ? g_tracking->item : -1;
    return shown;
}

void ForgetMenuOwner(HWND hwnd) {
    // Only asks the loop to end; RunLoop sees it at its next check and then cleans up, skipping
    // everything that needs the window once it is gone.
    if (g_tracking && g_tracking->hwnd == hwnd) g_tracking->done = true;
}

}  // namespace platform::wm
