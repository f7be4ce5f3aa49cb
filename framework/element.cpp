// The GUIElement defaults, setters and default event operations, and
// FontSpec's one-time font creation.
#include "framework/element.h"

#include <vector>

#include "framework/registry.h"
#include "services/text.h"

namespace TQUtility {

// ---------------------------------------------------------------------------
// FontSpec
// ---------------------------------------------------------------------------

FontSpec::FontSpec()
    : handle(nullptr),
      faceName(u"System"),
      height(0),
      bold(false),
      italic(false),
      underline(false),
      fixedPitch(false) {}

// No font is created here. The face is converted to UTF-16 now, and the handle stays null until
// GetHandle.
FontSpec::FontSpec(const std::string& face, std::int32_t h)
    : handle(nullptr),
      faceName(ToWide(face)),
      height(h),
      bold(false),
      italic(false),
      underline(false),
      fixedPitch(false) {}

// The spec owns the font it created and deletes it here.
FontSpec::~FontSpec() {
    if (handle != nullptr) DeleteObject(handle);
}

// Creates the font on the first call and caches it. Later changes to height, bold or the other
// fields do not reach a handle that already exists. If CreateFontW fails and returns null, the
// next call tries again.
HFONT FontSpec::GetHandle() {
    if (handle != nullptr) return handle;
    handle = CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? 1 : 0, underline ? 1 : 0, 0,
                         DEFAULT_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                         fixedPitch ? FIXED_PITCH : DEFAULT_PITCH, faceName.c_str());
    return handle;
}

// ---------------------------------------------------------------------------
// GUIElement: construction
// ---------------------------------------------------------------------------

GUIElement::GUIElement(HINSTANCE instance)
    : waitCursor(false),
      handCursor(false),
      hwnd(nullptr),
      hInstance(instance),
      windowClass{},
      font(nullptr),
      width(100),
      height(50),
      x(100),
      y(100),
      created(false),
      backColor(NoColor),
      paintBackColor(false),
      enabled(true),
      id(0),
      parent(nullptr),
      oldWndProc(nullptr),
      onCreate(nullptr),
      createNotified(false),
      onLButtonUp(nullptr),
      onLButtonDown(nullptr),
      onLButtonDblClk(nullptr),
      onRButtonUp(nullptr),
      onRButtonDown(nullptr),
      onRButtonDblClk(nullptr),
      onKeyUp(nullptr),
      onKeyDown(nullptr),
      onChar(nullptr),
      onMove(nullptr),
      onSize(nullptr),
      onPaint(nullptr),
      onClose(nullptr),
      onDestroy(nullptr),
      onSetFocus(nullptr),
      onKillFocus(nullptr),
      onActivate(nullptr),
      onDeactivate(nullptr),
      onTextChanged(nullptr),
      onMouseMove(nullptr),
      onMouseHover(nullptr),
      onMouseLeave(nullptr) {
    // Registering as the last step leaves hwnd null. FindByWindow relies on that to hand this
    // element the messages its window sends while being created.
    RegisterElement(this);
}

GUIElement::~GUIElement() {
    // Leaving the registry here means a lookup by handle or id never returns a destroyed element.
    UnregisterElement(this);
}

// ---------------------------------------------------------------------------
// Setters and commands
// ---------------------------------------------------------------------------

void GUIElement::SetSize(int w, int h) {
    width = w;
    height = h;
    // Before the window exists, only the fields change.
    if (!created) return;
    // SWP_NOMOVE makes SetWindowPos ignore x and y.
    SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOMOVE | SWP_NOZORDER);
    Redraw();
}

void GUIElement::SetBackColor(std::int32_t color) {
    backColor = color;
    if (!created) return;
    InvalidateRect(hwnd, nullptr, FALSE);
    RECT client{};
    GetClientRect(hwnd, &client);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    // With ETO_OPAQUE and a zero-length string, ExtTextOutW draws no text. It only fills the
    // client rectangle with the colour set by SetBkColor.
    SetBkColor(dc, static_cast<COLORREF>(color));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, u"", 0, nullptr);
    EndPaint(hwnd, &ps);
    // From now on, OnPaint repaints this colour on every paint.
    paintBackColor = true;
}

void GUIElement::SetEnabled(bool flag) {
    enabled = flag;
    if (created) EnableWindow(hwnd, flag ? TRUE : FALSE);
}

void GUIElement::SetText(const std::u16string& value) {
    // Kept even before creation, so GetText returns it then.
    text = value;
    if (created) SetWindowTextW(hwnd, text.c_str());
}

void GUIElement::SetText(const std::string& value) {
    SetText(ToWide(value));
}

void GUIElement::Focus() {
    if (created) SetFocus(hwnd);
}

void GUIElement::Redraw() {
    if (created) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

bool GUIElement::GetWaitCursor() {
    return waitCursor;
}
bool GUIElement::GetHandCursor() {
    return handCursor;
}
void GUIElement::SetWaitCursor(bool flag) {
    waitCursor = flag;
}
void GUIElement::SetHandCursor(bool flag) {
    handCursor = flag;
}

void GUIElement::SetPosition(int newX, int newY) {
    x = newX;
    y = newY;
    if (!created) return;
    // SWP_NOSIZE makes SetWindowPos ignore width and height.
    SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOSIZE | SWP_NOZORDER);
    Redraw();
}

// The window rectangle is in screen coordinates. For a child it is converted to the parent's
// client coordinates. For example, a parent client origin at 200,150 and a child at 262,395 give
// 62,245. The result also refreshes the cached x and y.
POINT GUIElement::GetPosition() {
    if (created) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        POINT p{r.left, r.top};
        if (parent != nullptr) ScreenToClient(parent->hwnd, &p);
        x = p.x;
        y = p.y;
    }
    return POINT{x, y};
}

SIZE GUIElement::GetSize() {
    if (created) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        // This is the outer window size, frame included.
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    return SIZE{width, height};
}

std::u16string GUIElement::GetText() {
    if (created) {
        int length = GetWindowTextLengthW(hwnd);
        // A zero or negative length clears the cached text.
        if (length <= 0) {
            text.clear();
        } else {
            // One extra unit holds the terminating zero.
            std::vector<WCHAR> buffer(static_cast<std::size_t>(length) + 1, 0);
            int got = GetWindowTextW(hwnd, buffer.data(), length + 1);
            // If the read returns 0, the cached text is kept unchanged.
            if (got != 0) text.assign(buffer.data(), static_cast<std::size_t>(got));
        }
    }
    return text;
}

std::string GUIElement::GetTextNarrow() {
    return ToNarrow(GetText());
}

void GUIElement::ApplyFont() {
    // Without a font, nothing is sent, and the control keeps the font it has.
    if (font != nullptr) {
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHandle()), TRUE);
    }
}

// ---------------------------------------------------------------------------
// Default event operations: bookkeeping, then the callback of the same name
// ---------------------------------------------------------------------------

int GUIElement::OnLButtonUp(int mx, int my) {
    // Each mouse and key handler returns the callback's result, or 0 when none is set.
    return onLButtonUp ? onLButtonUp(this, hwnd, mx, my) : 0;
}
int GUIElement::OnLButtonDown(int mx, int my) {
    return onLButtonDown ? onLButtonDown(this, hwnd, mx, my) : 0;
}
int GUIElement::OnLButtonDblClk(int mx, int my) {
    return onLButtonDblClk ? onLButtonDblClk(this, hwnd, mx, my) : 0;
}
int GUIElement::OnRButtonUp(int mx, int my) {
    return onRButtonUp ? onRButtonUp(this, hwnd, mx, my) : 0;
}
int GUIElement::OnRButtonDown(int mx, int my) {
    return onRButtonDown ? onRButtonDown(this, hwnd, mx, my) : 0;
}
int GUIElement::OnRButtonDblClk(int mx, int my) {
    return onRButtonDblClk ? onRButtonDblClk(this, hwnd, mx, my) : 0;
}
int GUIElement::OnKeyUp(int key) {
    return onKeyUp ? onKeyUp(this, key) : 0;
}
int GUIElement::OnKeyDown(int key) {
    return onKeyDown ? onKeyDown(this, key) : 0;
}
bool GUIElement::OnChar(int ch) {
    // Returns true when no callback is set.
    return onChar ? onChar(this, ch) : true;
}

void GUIElement::OnMouseMove(int mx, int my) {
    if (onMouseMove) onMouseMove(this, mx, my);
}
void GUIElement::OnMouseHover() {
    if (onMouseHover) onMouseHover(this);
}
void GUIElement::OnMouseLeave() {
    if (onMouseLeave) onMouseLeave(this);
}

void GUIElement::OnMove() {
    // x and y are refreshed first, so onMove sees the new position.
    GetPosition();
    if (onMove) onMove(this);
}

void GUIElement::OnSize() {
    if (onSize) onSize(this);
}

void GUIElement::OnPaint() {
    // The colour is filled first, so onPaint draws over it.
    if (paintBackColor) SetBackColor(backColor);
    if (onPaint) onPaint(this);
}

HBRUSH GUIElement::OnCtlColor(HDC) {
    return nullptr;
}

bool GUIElement::OnClose() {
    return onClose ? onClose(this) : true;
}

void GUIElement::OnDestroy() {
    if (onDestroy) onDestroy(this);
}

void GUIElement::OnSetFocus() {
    // A snapshot taken to detect edits made while focused.
    focusText = GetText();
    if (onSetFocus) onSetFocus(this);
}

void GUIElement::OnKillFocus() {
    if (onKillFocus) onKillFocus(this);
    // The comparison runs after onKillFocus, so edits made by that callback also count.
    // onTextChanged fires only when the text differs from the snapshot.
    if (GetText() != focusText && onTextChanged) onTextChanged(this);
}

void GUIElement::OnActivate() {
    if (onActivate) onActivate(this);
}
void GUIElement::OnDeactivate() {
    if (onDeactivate) onDeactivate(this);
}

void GUIElement::OnCreate(HWND windowHandle) {
    // A handle that is already set is kept.
    if (hwnd == nullptr) hwnd = windowHandle;
    if (!createNotified && onCreate) onCreate(this, hwnd);
    // Set even when no callback exists. A callback assigned after the first OnCreate therefore
    // never runs.
    createNotified = true;
}

void GUIElement::OnShow() {}

}  // namespace TQUtility
