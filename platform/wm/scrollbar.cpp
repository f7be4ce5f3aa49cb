// The vertical scroll bar of a WS_VSCROLL window: its range, page and
// position (SetScrollInfo/GetScrollInfo), its painting in the non-client area
// and the tracking of a press on it, which sends WM_VSCROLL to the window.
#include <algorithm>

#include "platform/wm/frame.h"
#include "platform/wm/frame_draw.h"
#include "platform/wm/window_states.h"
#include "platform/wm/wm_internal.h"

namespace platform::wm {
namespace {

// The parts a point on the bar can hit; the same value records which part a press is holding, and
// None means no hit or no press.
enum class Part { None, UpArrow, PageUp, Thumb, PageDown, DownArrow };

// Kept per window in the WindowStates table and made by the first SetScrollInfo. SetScrollInfo
// keeps min <= max, page no larger than max - min + 1, and pos within [min, MaxPosition].
struct ScrollState {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    // While no drag runs, SetScrollInfo keeps this equal to pos, so a drag starts from the shown
    // position.
    int trackPos = 0;
    bool tracking = false;  // the thumb is being dragged: trackPos leads
    // Set by TrackScrollBar for the whole press and read by PaintScrollBar to draw that part sunk
    // or shaded.
    Part pressed = Part::None;
};

// A timer identifier far above any control or element identifier: the
// auto-repeat of a held arrow, taken out of the queue by the tracking loop.
constexpr UINT_PTR kRepeatTimer = 0x7EC05C01;
// The first repeat comes 400 ms after the press; the tracking loop then switches the timer to
// every 50 ms.
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatMs = 50;
// Smallest thumb length in pixels. A track shorter than this gets no thumb at all.
constexpr int kMinThumb = 8;

using States = WindowStates<ScrollState>;

// The highest position a page still fits at.
int MaxPosition(const ScrollState& s) {
    // A page of n items spans n - 1 positions beyond its first. With min 0, max 99 and page 10,
    // pageSpan is 9 and the result is 90, so position 90 shows items 90 to 99. A page of 0 counts
    // as a single item.
    const int pageSpan = s.page > 0 ? static_cast<int>(s.page) - 1 : 0;
    return std::max(s.min, s.max - pageSpan);
}

// The parts of a bar: two square arrow buttons at the ends, the track
// between them and the thumb on the track.
struct Geometry {
    RECT up{}, down{}, track{}, thumb{};
    bool hasThumb = false;
};

// Each arrow is as tall as the bar is wide, but never more than half the height, so the two arrows
// never overlap. A bar 17 wide and 100 high gets 17-pixel arrows and a 66-pixel track; one 20 high
// gets 10-pixel arrows and an empty track.
Geometry Measure(const ScrollState& s, const RECT& bar) {
    Geometry g;
    const int width = bar.right - bar.left;
    const int height = bar.bottom - bar.top;
    const int arrow = std::max(0, std::min(width, height / 2));
    g.up = {bar.left, bar.top, bar.right, bar.top + arrow};
    g.down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    g.track = {bar.left, g.up.bottom, bar.right, g.down.top};
    // Widened to long long because max - min + 1 can overflow int over the full int range.
    const long long span = static_cast<long long>(s.max) - s.min + 1;
    const int trackLength = g.track.bottom - g.track.top;
    // There is no thumb when the page already shows the whole range, the range is a single value,
    // or the track is too short. The arrows are measured either way.
    if (span <= 0 || static_cast<long long>(s.page) >= span || s.max <= s.min || trackLength < kMinThumb)
        return g;
    const long long page = s.page > 0 ? s.page : 1;
    // The thumb is as long as the page's share of the range. With track 66, page 10 and span 100
    // this gives 6, which the clamp raises to 8. It never exceeds the track.
    int thumbLength = static_cast<int>(trackLength * page / span);
    thumbLength = std::clamp(thumbLength, std::min(kMinThumb, trackLength), trackLength);
    const int maxPos = MaxPosition(s);
    // During a drag the thumb is placed at trackPos, so it follows the pointer before the window
    // has scrolled.
    const int shown = s.tracking ? s.trackPos : s.pos;
    const long long travel = trackLength - thumbLength;
    // The shown position is mapped linearly onto the free travel. With travel 58, min 0, maxPos 90
    // and shown 45, the offset is 29. A range with a single position keeps the thumb at the top.
    const int offset =
        maxPos > s.min ? static_cast<int>(travel * (static_cast<long long>(shown) - s.min) / (maxPos - s.min))
                       : 0;
    g.thumb = {bar.left, g.track.top + offset, bar.right, g.track.top + offset + thumbLength};
    g.hasThumb = true;
    return g;
}

// The arrows are tested first. The track and thumb only count when a thumb exists. A track point
// above the thumb pages up and one below pages down.
Part HitPart(const Geometry& g, POINT p) {
    if (Contains(g.up, p)) return Part::UpArrow;
    if (Contains(g.down, p)) return Part::DownArrow;
    if (!g.hasThumb) return Part::None;
    if (Contains(g.thumb, p)) return Part::Thumb;
    if (Contains(g.track, p)) return p.y < g.thumb.top ? Part::PageUp : Part::PageDown;
    return Part::None;
}

// A filled triangle pointing up or down, centred in `r`.
void DrawArrowGlyph(HDC dc, const RECT& r, bool up, COLORREF color) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The number of rows in the triangle, at least 1. Row n spans 2n + 1 pixels.
    const int half = std::max(1, std::min(w, h) / 4);
    const int cx = r.left + w / 2, cy = r.top + h / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int row = 0; row < half; ++row) {
        // An up triangle grows downward from its apex and a down one upward. With half 4 and cy
        // 10, the up rows are at y 8 to 11 with widths 1, 3, 5 and 7.
        const int y = up ? cy - half / 2 + row : cy + half / 2 - row;
        MoveToEx(dc, cx - row, y, nullptr);
        LineTo(dc, cx + row + 1, y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawButton(HDC dc, const RECT& r, bool pressed) {
    // An arrow rect is empty when the bar has no height, and then nothing is drawn.
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillSys(dc, r, COLOR_BTNFACE);
    if (pressed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        DrawRaisedEdge(dc, r);
    }
}

void SendScroll(HWND hwnd, WORD code, int pos) {
    // The high word of wParam holds only 16 bits, so positions are clamped to 0 to 65535. A larger
    // drag position can still be read through GetScrollInfo with SIF_TRACKPOS.
    SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(std::clamp(pos, 0, 0xFFFF))), 0);
}

ScrollState* StateOf(HWND hwnd) {
    // Null for a window that never had SetScrollInfo or whose state was forgotten.
    return States::Find(hwnd);
}

// Window coordinates of a client-area point of `hwnd`.
POINT ClientToWindow(HWND hwnd, POINT p) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return {p.x + origin.x - window.left, p.y + origin.y - window.top};
}

}  // namespace

void PaintScrollBar(HWND hwnd, HDC dc, const RECT& bar) {
    if (bar.right <= bar.left || bar.bottom <= bar.top) return;
    // A window without state is painted from default values: a zero range, so grey arrows and no
    // thumb.
    ScrollState empty;
    const ScrollState* found = StateOf(hwnd);
    const ScrollState& s = found ? *found : empty;
    const Geometry g = Measure(s, bar);
    // Without a thumb, or when the window is disabled, the glyphs are grey and the thumb and page
    // shading are left out.
    const bool active = g.hasThumb && IsWindowEnabled(hwnd);
    const COLORREF glyph = GetSysColor(active ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    DrawButton(dc, g.up, s.pressed == Part::UpArrow);
    DrawArrowGlyph(dc, g.up, true, glyph);
    DrawButton(dc, g.down, s.pressed == Part::DownArrow);
    DrawArrowGlyph(dc, g.down, false, glyph);
    if (g.track.bottom > g.track.top) FillSys(dc, g.track, COLOR_SCROLLBAR);
    if (!active) return;
    // A held page area darkens between the thumb and the arrow.
    if (s.pressed == Part::PageUp) {
        RECT r{g.track.left, g.track.top, g.track.right, g.thumb.top};
        FillSys(dc, r, COLOR_3DDKSHADOW);
    } else if (s.pressed == Part::PageDown) {
        RECT r{g.track.left, g.thumb.bottom, g.track.right, g.track.bottom};
        FillSys(dc, r, COLOR_3DDKSHADOW);
    }
    DrawButton(dc, g.thumb, false);
}

// `windowPoint` is in window coordinates, the same space as VerticalScrollBarRect. The function
// returns only when the modal loop ends: on button up, Escape, loss of capture, or destruction of
// the window.
void TrackScrollBar(HWND hwnd, POINT windowPoint) {
    ScrollState* s = StateOf(hwnd);
    if (!s || !IsWindowEnabled(hwnd)) return;
    const RECT bar = VerticalScrollBarRect(hwnd);
    Geometry g = Measure(*s, bar);
    const Part part = HitPart(g, windowPoint);
    if (part == Part::None) return;
    // The distance from the thumb's top to the press, kept through the drag so the thumb does not
    // jump under the pointer. It is only used when the thumb was hit.
    const int grabOffset = windowPoint.y - g.thumb.top;
    POINT pointer = windowPoint;
    // State and geometry are read again on each step, because the WM_VSCROLL handler can change
    // the range or destroy the window.
    auto step = [&]() {
        // One step of a held arrow or page area; a page click stops once the
        // thumb has reached the pointer.
        ScrollState* st = StateOf(hwnd);
        if (!st) return;
        const Geometry now = Measure(*st, bar);
        const Part under = HitPart(now, pointer);
        // Steps continue only while the pointer is over the pressed part. On a page area the thumb
        // moves toward the pointer until it covers it; the hit then becomes Thumb and the steps
        // stop.
        if (under != part) return;
        const WORD code = part == Part::UpArrow     ? SB_LINEUP
                          : part == Part::DownArrow ? SB_LINEDOWN
                          : part == Part::PageUp    ? SB_PAGEUP
                                                    : SB_PAGEDOWN;
        SendScroll(hwnd, code, 0);
    };
    // Set before the redraw so the first paint already shows the part as held.
    s->pressed = part;
    if (part == Part::Thumb) {
        s->tracking = true;
        s->trackPos = s->pos;
    }
    RedrawNonClient(hwnd);
    // Capture both routes the mouse here and keeps the loop running; losing it ends the loop.
    SetCapture(hwnd);
    if (part != Part::Thumb) {
        // The first step happens at the press itself; the timer only supplies the repeats.
        step();
        SetTimer(hwnd, kRepeatTimer, kRepeatDelayMs, nullptr);
    }
    // Becomes true on the first timer tick, which resets the timer from the initial delay to the
    // repeat rate.
    bool repeating = false;
    RunModalLoop([&] { return IsWindow(hwnd) && GetCapture() == hwnd; },
                 [&](const MSG& msg) {
                     if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kRepeatTimer) {
                         if (!repeating) {
                             repeating = true;
                             SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
                         }
                         step();
                         return ModalStep::Handled;
                     }
                     if (msg.hwnd == hwnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
                         // Mouse messages carry client coordinates. They are turned into window
                         // coordinates so they compare with `bar` and the geometry.
                         pointer = ClientToWindow(hwnd, {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
                         ScrollState* st = StateOf(hwnd);
                         if (st && part == Part::Thumb) {
                             const Geometry now = Measure(*st, bar);
                             const int travel =
                                 (now.track.bottom - now.track.top) - (now.thumb.bottom - now.thumb.top);
                             const int maxPos = MaxPosition(*st);
                             // This reverses Measure's mapping, rounded to the nearest position.
                             // With travel 58, min 0, maxPos 90 and offset 29, the target is (2610
                             // + 29) / 58 = 45. A thumb with no travel sends everything to min.
                             int target = st->min;
                             if (travel > 0) {
                                 const long long offset =
                                     std::clamp<long long>(pointer.y - grabOffset - now.track.top, 0, travel);
                                 target = st->min + static_cast<int>(
                                                        (offset * (maxPos - st->min) + travel / 2) / travel);
                             }
                             // SB_THUMBTRACK is sent only when the position changes, not on every
                             // mouse move.
                             if (target != st->trackPos) {
                                 st->trackPos = target;
                                 RedrawNonClient(hwnd);
                                 SendScroll(hwnd, SB_THUMBTRACK, target);
                             }
                         }
                         // Button up still updates the position above before it ends the loop.
                         return msg.message == WM_LBUTTONUP ? ModalStep::End : ModalStep::Handled;
                     }
                     if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return ModalStep::End;
                     // Other input waits; timers and paints go on.
                     if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR) return ModalStep::Handled;
                     if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL)
                         return ModalStep::Handled;
                     return ModalStep::Dispatch;
                 });
    // Timer and capture are cleaned up only when the window still exists.
    if (IsWindow(hwnd)) {
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    // Looked up again because the window, and with it its state, may be gone after the loop.
    ScrollState* st = StateOf(hwnd);
    if (!st) return;
    st->pressed = Part::None;
    if (st->tracking)
        SendScroll(hwnd, SB_THUMBPOSITION, st->trackPos);  // the track position still reads back
    // Looked up again after the SB_THUMBPOSITION send, whose handler may destroy the window.
    // tracking is cleared only after that send so the handler still reads trackPos.
    if (ScrollState* after = StateOf(hwnd)) after->tracking = false;
    SendScroll(hwnd, SB_ENDSCROLL, 0);
    if (IsWindow(hwnd)) RedrawNonClient(hwnd);
}

void ForgetScrollBar(HWND hwnd) {
    // Called by FinalDestroy, so no state outlives its window.
    States::Forget(hwnd);
}

}  // namespace platform::wm

using platform::wm::ScrollState;

// Only the vertical bar exists. The first call creates the window's state. Fields are taken only
// where fMask asks. The result is the position after the clamping.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (bar != SB_VERT || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ScrollState& s = platform::wm::States::Of(hwnd);
    if (info->fMask & SIF_RANGE) {
        s.min = info->nMin;
        // A max below nMin is raised to nMin, so the range is never inverted.
        s.max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) s.page = info->nPage;
    // The page never exceeds the range; the position stays where a page fits.
    const long long span = static_cast<long long>(s.max) - s.min + 1;
    // With min 0, max 9 and page 20, the page becomes 10 and MaxPosition becomes 0.
    if (static_cast<long long>(s.page) > span) s.page = static_cast<UINT>(span);
    if (info->fMask & SIF_POS) s.pos = info->nPos;
    // Runs even without SIF_POS, so a new range or page pulls an old position back into bounds.
    s.pos = std::clamp(s.pos, s.min, platform::wm::MaxPosition(s));
    // During a drag trackPos is left alone, so the thumb keeps following the pointer.
    if (!s.tracking) s.trackPos = s.pos;
    if (redraw) platform::wm::RedrawNonClient(hwnd);
    return s.pos;
}

// A window without scroll state reports zeros. Only the fields named in fMask are written.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (bar != SB_VERT || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ScrollState* found = platform::wm::States::Find(hwnd);
    const ScrollState s = found ? *found : ScrollState{};
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = s.page;
    if (info->fMask & SIF_POS) info->nPos = s.pos;
    // During a drag this is the dragged position; otherwise it equals nPos.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.tracking ? s.trackPos : s.pos;
    return TRUE;
}
