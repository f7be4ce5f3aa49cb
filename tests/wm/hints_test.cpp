// What the desktop is told about each top-level window, as the headless host
// receives it: the window's type, its title-bar buttons, its taskbar button,
// whom it is kept in front of and whether it is modal, from its styles, its
// owner and which windows are disabled.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/headless_driver.h"
#include "platform/winapi.h"
#include "platform/wm/wm_internal.h"

using platform::headless::Driver;
using platform::host::WindowHints;
using platform::host::WindowType;
using platform::wm::HostWindowOf;

namespace {

std::string Describe(const WindowHints& h) {
    static const char* const kTypes[] = {"normal", "dialog", "popup"};
    std::ostringstream out;
    out << kTypes[static_cast<int>(h.type)] << (h.closeBox ? " close" : "")
        << (h.minimizeBox ? " minimize" : "") << (h.maximizeBox ? " maximize" : "")
        << (h.taskbar ? " taskbar" : "") << (h.topMost ? " topmost" : "")
        << (h.transientFor ? " transient-for-" + std::to_string(h.transientFor) : "")
        << (h.transientForProgram ? " transient-for-program" : "") << (h.modal ? " modal" : "");
    return out.str();
}

class Hints : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"HintsTop";
        RegisterClassW(&wc);
        form = Make(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    }
    void TearDown() override {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (IsWindow(*it)) DestroyWindow(*it);
        d.Pump();
    }
    HWND Make(DWORD style, DWORD ex = 0, HWND owner = nullptr) {
        HWND h =
            CreateWindowExW(ex, u"HintsTop", u"", style, 10, 10, 200, 100, owner, nullptr, nullptr, nullptr);
        made.push_back(h);
        return h;
    }
    std::string Told(HWND h) { return Describe(d.HostWindowFor(h)->spec.hints); }
    std::string Expect(WindowHints h) { return Describe(h); }

    Driver d;
    std::vector<HWND> made;
    HWND form = nullptr;  // the program's main window: minimise box, no maximise box
};

constexpr DWORD kCaptioned = WS_CAPTION | WS_SYSMENU;

// Each kind of window the program makes, and a few others the styles allow,
// is told to the desktop as its styles say.
TEST_F(Hints, StylesSayWhatTheDesktopIsTold) {
    const auto formHost = HostWindowOf(form);
    struct Row {
        const char* what;
        DWORD style, ex;
        bool owned;  // by the form
        WindowHints want;
    };
    const Row rows[] = {
        {"about box",
         kCaptioned | 0x80,
         WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME,
         true,
         {.type = WindowType::Dialog, .taskbar = false, .transientFor = formHost}},
        {"message box",
         WS_POPUP | kCaptioned,
         WS_EX_DLGMODALFRAME | WS_EX_TOPMOST,
         false,
         {.type = WindowType::Dialog, .topMost = true, .transientForProgram = true}},
        {"menu drop-down",
         WS_POPUP,
         WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
         false,
         {.type = WindowType::Popup, .closeBox = false, .taskbar = false, .topMost = true}},
        {"sizable form", WS_OVERLAPPEDWINDOW, 0, false, {.minimizeBox = true, .maximizeBox = true}},
        {"owned window", kCaptioned, 0, true, {.taskbar = false, .transientFor = formHost}},
        {"tool window asking for a taskbar button",
         kCaptioned,
         WS_EX_TOOLWINDOW | WS_EX_APPWINDOW,
         false,
         {}},
        {"caption without a system menu", WS_CAPTION, 0, false, {.closeBox = false}},
    };
    EXPECT_EQ(Told(form), Expect({.minimizeBox = true})) << "main window";
    for (const Row& row : rows) {
        HWND h = Make(row.style, row.ex, row.owned ? form : nullptr);
        EXPECT_EQ(Told(h), Expect(row.want)) << row.what;
        DestroyWindow(h);
    }
}

// A dialog is modal while it holds its owner disabled; one without an owner
// while every other framed window is disabled. Pop-ups do not count, and the
// desktop hears of each change.
TEST_F(Hints, DialogsAreModalWhileTheyHoldTheirWindowsDisabled) {
    HWND about = Make(kCaptioned, WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, form);
    HWND tool = Make(kCaptioned, WS_EX_TOOLWINDOW, form);  // owned, but not a dialog
    EnableWindow(form, FALSE);
    EXPECT_TRUE(d.HostWindowFor(about)->spec.hints.modal);
    EXPECT_FALSE(d.HostWindowFor(tool)->spec.hints.modal);
    EnableWindow(form, TRUE);
    EXPECT_FALSE(d.HostWindowFor(about)->spec.hints.modal);
    DestroyWindow(tool);

    HWND box = Make(WS_POPUP | kCaptioned, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST);
    Make(WS_POPUP, WS_EX_TOOLWINDOW);  // an open drop-down stays enabled
    EXPECT_FALSE(d.HostWindowFor(box)->spec.hints.modal);
    EnableWindow(form, FALSE);
    EXPECT_FALSE(d.HostWindowFor(box)->spec.hints.modal) << "the About box is still enabled";
    EnableWindow(about, FALSE);
    EXPECT_TRUE(d.HostWindowFor(box)->spec.hints.modal);
    EXPECT_TRUE(d.HostWindowFor(about)->spec.hints.modal) << "it still holds the form";
    EnableWindow(about, TRUE);
    EXPECT_FALSE(d.HostWindowFor(box)->spec.hints.modal);
    EnableWindow(about, FALSE);
    DestroyWindow(about);
    EXPECT_TRUE(d.HostWindowFor(box)->spec.hints.modal) << "only the disabled form is left";
}

// A disabled window that is clicked, or that the desktop activates, hands the
// activation to the window holding it back, on the desktop too: a window it
// owns, else a modal dialog of the whole program.
TEST_F(Hints, ADisabledWindowHandsTheActivationToItsHolder) {
    HWND box = Make(WS_POPUP | kCaptioned | WS_VISIBLE, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST);
    SetWindowPos(box, nullptr, 400, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(form, SW_SHOW);
    EnableWindow(form, FALSE);
    d.Pump();
    SetForegroundWindow(form);
    const int raised = d.HostWindowFor(box)->raised;
    d.FocusGained(form);
    EXPECT_EQ(GetForegroundWindow(), box);
    EXPECT_EQ(d.HostWindowFor(box)->raised, raised + 1);
    SetForegroundWindow(form);
    d.Click(50, 50);  // on the form, outside the box
    EXPECT_EQ(GetForegroundWindow(), box);
}

// GWL_HWNDPARENT gives a top-level window a new owner (the top-level window
// of the one named) and returns the previous one; the desktop hears of it.
// A stale handle, a child window or an owner the window owns itself changes
// nothing.
TEST_F(Hints, OwnerSetAfterCreation) {
    HWND child =
        CreateWindowExW(0, u"HintsTop", u"", WS_CHILD, 0, 0, 10, 10, form, nullptr, nullptr, nullptr);
    HWND dialog = Make(kCaptioned, WS_EX_DLGMODALFRAME);
    EXPECT_TRUE(d.HostWindowFor(dialog)->spec.hints.transientForProgram);
    EXPECT_EQ(SetWindowLongW(dialog, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(child)), 0);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), form);
    EXPECT_EQ(d.HostWindowFor(dialog)->spec.hints.transientFor, HostWindowOf(form));
    EXPECT_FALSE(d.HostWindowFor(dialog)->spec.hints.transientForProgram);

    HWND stale = Make(kCaptioned);
    DestroyWindow(stale);
    HWND other = Make(kCaptioned, 0, dialog);
    struct Refused {
        const char* what;
        HWND hwnd;
        HWND owner;
        DWORD error;
    };
    for (const Refused& r : {Refused{"stale owner", dialog, stale, ERROR_INVALID_WINDOW_HANDLE},
                             Refused{"owned by itself", dialog, dialog, ERROR_INVALID_PARAMETER},
                             Refused{"owned by what it owns", dialog, other, ERROR_INVALID_PARAMETER},
                             Refused{"a child window", child, other, ERROR_INVALID_PARAMETER}}) {
        SetLastError(0);
        EXPECT_EQ(SetWindowLongW(r.hwnd, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(r.owner)), 0) << r.what;
        EXPECT_EQ(GetLastError(), r.error) << r.what;
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), form) << r.what;
    }

    EXPECT_EQ(SetWindowLongW(dialog, GWL_HWNDPARENT, 0), reinterpret_cast<LONG_PTR>(form));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
    EXPECT_TRUE(d.HostWindowFor(dialog)->spec.hints.transientForProgram);
    // An owner set later is an owner like one given at creation.
    SetWindowLongW(dialog, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(form));
    DestroyWindow(form);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(other));
}

}  // namespace
