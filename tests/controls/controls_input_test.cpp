// The controls under input injected through the headless host as a person
// produces it, with the fake clock: the caret stops blinking after ten idle
// seconds, a disabled button ignores the mouse, the menu bar answers Alt+F
// and F10, and timers keep ticking while a message box waits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/core/handles.h"
#include "platform/testing/headless_driver.h"
#include "platform/winapi.h"
#include "platform/wm/frame.h"
#include "platform/wm/wm_internal.h"

namespace {

using platform::headless::Driver;

int timerTicks = 0;
int editTimers = 0;
std::vector<WPARAM> commands;
Driver* driver = nullptr;
WNDPROC editProc = nullptr;

// Puts a key press and release into the host's queue without pumping, for
// a modal loop that is waiting inside the current pump.
void InjectKey(platform::headless::HeadlessHost& host, int vk) {
    for (auto type : {platform::host::Event::Type::KeyDown, platform::host::Event::Type::KeyUp}) {
        platform::host::Event e;
        e.type = type;
        e.window = host.FocusedWindow();
        e.key = vk;
        host.Inject(e);
    }
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) commands.push_back(wParam);
    if (msg == WM_TIMER && wParam == 1) {
        // The third tick answers the open message box with Enter.
        if (++timerTicks == 3 && driver) InjectKey(driver->host(), VK_RETURN);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK CountingEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) ++editTimers;
    return CallWindowProcW(editProc, hwnd, msg, wParam, lParam);
}

// Answers each wait of a modal loop with the next key of `keys`.
void ScriptKeys(Driver& d, std::vector<int> keys) {
    auto next = std::make_shared<std::size_t>(0);
    d.host().SetIdleHandler([&d, keys, next] {
        if (*next >= keys.size()) return false;
        InjectKey(d.host(), keys[(*next)++]);
        return true;
    });
}

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = u"InputTestOwner";
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            RegisterClassW(&wc);
            registered = true;
        }
        driver = &d;
        windowsBefore = platform::LiveObjects(platform::Kind::Window);
        timersBefore = platform::LiveObjects(platform::Kind::Timer);
        owner = CreateWindowExW(0, u"InputTestOwner", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400,
                                300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        d.FocusGained(owner);
        d.Pump();
        commands.clear();
        timerTicks = editTimers = 0;
    }
    void TearDown() override {
        DestroyWindow(owner);
        d.Pump();
        driver = nullptr;
        EXPECT_EQ(platform::LiveObjects(platform::Kind::Window), windowsBefore);
        EXPECT_EQ(platform::LiveObjects(platform::Kind::Timer), timersBefore);
    }
    Driver d;
    HWND owner = nullptr;
    std::size_t windowsBefore = 0, timersBefore = 0;
};

// The caret blinks while the person is active and stops after ten seconds
// without input, so an idle program gets no more timer messages; typing
// starts it again.
TEST_F(Input, CaretBlinkStopsWhenIdle) {
    HWND edit = CreateWindowExW(0, u"edit", u"abc", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 150, 24,
                                owner, reinterpret_cast<HMENU>(3), nullptr, nullptr);
    editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongW(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingEditProc)));
    const POINT p = d.ScreenPoint(edit, 5, 5);
    d.Click(p.x, p.y);
    d.Pump();
    ASSERT_EQ(GetFocus(), edit);
    d.Advance(5000);
    const int duringActivity = editTimers;
    EXPECT_GE(duringActivity, 8);
    d.Advance(5600);  // past ten seconds since the click
    const int atStop = editTimers;
    d.Advance(30000);
    EXPECT_EQ(editTimers, atStop);
    d.Type(u"x");
    d.Pump();
    d.Advance(2000);
    EXPECT_GT(editTimers, atStop);
    EXPECT_EQ(GetWindowTextLengthW(edit), 4);
}

// A disabled button gets no clicks from the mouse; enabled again, it does.
TEST_F(Input, DisabledButtonIgnoresClicks) {
    HWND b = CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE | WS_DISABLED, 20, 20, 80, 30, owner,
                             reinterpret_cast<HMENU>(9), nullptr, nullptr);
    const POINT p = d.ScreenPoint(b, 10, 10);
    d.Click(p.x, p.y);
    d.Pump();
    EXPECT_TRUE(commands.empty());
    EnableWindow(b, TRUE);
    d.Click(p.x, p.y);
    d.Pump();
    EXPECT_EQ(commands, std::vector<WPARAM>{MAKEWPARAM(9, BN_CLICKED)});
}

// The bar answers the keyboard through the window manager: Alt+F, Enter and
// F10, Right, Down, Enter; and a click on a title, then on an item.
TEST_F(Input, MenuBarFromRealInput) {
    HMENU bar = CreateMenu(), file = CreateMenu(), help = CreateMenu();
    AppendMenuW(file, MF_STRING, 11, u"&Esci");
    AppendMenuW(help, MF_STRING, 12, u"&Guida");
    AppendMenuW(help, MF_STRING, 13, u"&Home");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), u"&?");
    SetMenu(owner, bar);
    DrawMenuBar(owner);
    d.Pump();

    ScriptKeys(d, {VK_RETURN});
    d.Key('F', Driver::Alt);
    d.Pump();
    ScriptKeys(d, {VK_RIGHT, VK_DOWN, VK_RETURN});
    d.Key(VK_F10);
    d.Pump();
    d.host().SetIdleHandler(nullptr);
    EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(11, 0), MAKEWPARAM(12, 0)}));

    commands.clear();
    const RECT barRect = platform::wm::MenuBarRect(owner);
    RECT window{};
    GetWindowRect(owner, &window);
    const int titleX = window.left + barRect.left + 5,
              titleY = window.top + (barRect.top + barRect.bottom) / 2;
    // The menu loop runs inside the pump; when it waits, the person clicks
    // the middle of the open drop-down (its one item).
    bool clicked = false;
    d.host().SetIdleHandler([&] {
        for (HWND w : platform::wm::TopLevelWindows()) {
            WCHAR cls[64] = {};
            GetClassNameW(w, cls, 64);
            if (clicked || std::u16string(cls) != u"KelvoMenuDropDown") continue;
            RECT pr{};
            GetWindowRect(w, &pr);
            clicked = true;
            for (auto type : {platform::host::Event::Type::MouseDown, platform::host::Event::Type::MouseUp}) {
                platform::host::Event e;
                e.type = type;
                e.window = platform::wm::HostWindowOf(w);
                e.x = (pr.right - pr.left) / 2;
                e.y = (pr.bottom - pr.top) / 2;
                e.button = 1;
                d.host().Inject(e);
            }
            return true;
        }
        return false;
    });
    d.Click(titleX, titleY);
    d.Pump();
    d.host().SetIdleHandler(nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(commands, std::vector<WPARAM>{MAKEWPARAM(11, 0)});
}

// Menus from the keyboard as desktop users know them, through the whole key
// path (the host's key events, TranslateMessage, the system keys of the
// window procedure, the menu loop), mixed with the mouse. Each row: what the
// person does, then what the menu shows when they stop (the selected title,
// whether its menu is dropped, its selected item), or the command that ran.
TEST_F(Input, MenuKeySequences) {
    using platform::wm::MenuShown;
    using Step = std::function<void()>;
    constexpr UINT kNuovo = 10, kEsci = 11, kGuida = 12, kHome = 13;
    constexpr int kSlash = 0xBF;  // the key of "/" and "?" on a US keyboard
    struct Item {
        UINT id;
        const char16_t* text;
    };
    struct Title {
        const char16_t* text;
        std::vector<Item> items;
    };
    const Title titles[] = {{u"&File", {{kNuovo, u"&Nuovo"}, {kEsci, u"&Esci"}}},
                            {u"&?", {{kGuida, u"&Guida"}, {kHome, u"&Home"}}}};
    HMENU bar = CreateMenu();
    for (const Title& title : titles) {
        HMENU menu = CreateMenu();
        for (const Item& item : title.items)
            AppendMenuW(menu, MF_STRING, item.id, item.text);
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), title.text);
    }
    SetMenu(owner, bar);
    DrawMenuBar(owner);
    d.Pump();

    auto key = [this](int vk, int mods = Driver::None) -> Step { return [=, this] { d.Key(vk, mods); }; };
    auto down = [this](int vk) -> Step { return [=, this] { d.KeyDown(vk); }; };
    auto up = [this](int vk) -> Step { return [=, this] { d.KeyUp(vk); }; };
    const Step altAlone = [this] {
        d.KeyDown(VK_MENU);
        d.KeyUp(VK_MENU);
    };
    const Step typeQuestionMark = [this] {  // without Alt: the desktop sends the text
        d.KeyDown(VK_SHIFT);
        d.KeyDown(kSlash);
        d.Type(u"?");
        d.KeyUp(kSlash);
        d.KeyUp(VK_SHIFT);
    };
    const Step clickFile = [this] {
        const RECT barRect = platform::wm::MenuBarRect(owner);
        RECT window{};
        GetWindowRect(owner, &window);
        d.Click(window.left + barRect.left + 5, window.top + (barRect.top + barRect.bottom) / 2);
    };
    auto clickItem = [this](int index) -> Step {
        return [=, this] {
            HWND popup = nullptr;
            for (HWND w : platform::wm::TopLevelWindows())
                if (w != owner) popup = w;
            ASSERT_NE(popup, nullptr);
            RECT pr{};
            GetWindowRect(popup, &pr);
            const int itemHeight = (pr.bottom - pr.top - 6) / 2;  // both menus hold two items
            d.Click(pr.left + 20, pr.top + 3 + index * itemHeight + itemHeight / 2);
        };
    };
    const Step clickElsewhere = [this] {
        const POINT p = d.ScreenPoint(owner, 200, 150);
        d.Click(p.x, p.y);
    };
    // Alt+Tab: the desktop takes the focus while Alt is down and lets every
    // key go, or gives the focus back with Alt still held.
    const Step focusLeaves = [this] { d.FocusLost(owner); };
    const Step focusComes = [this] { d.FocusGained(owner); };
    const Step focusComesWithAlt = [this] { d.FocusGained(owner, {VK_MENU}); };
    const MenuShown closed{};
    auto dropped = [](int title, int item) { return MenuShown{title, true, item}; };
    auto selected = [](int title) { return MenuShown{title, false, -1}; };

    struct Row {
        const char* name;
        std::vector<Step> steps;
        MenuShown shown;
        std::vector<WPARAM> commands;
    };
    const Row rows[] = {
        // Alt with a title's access key drops its menu, the first item selected.
        {"Alt+F", {key('F', Driver::Alt)}, dropped(0, 0), {}},
        {"Alt+Shift+/, which types ?", {key(kSlash, Driver::Alt | Driver::Shift)}, dropped(1, 0), {}},
        // In a dropped menu an item's access key chooses it.
        {"Alt+F, E", {key('F', Driver::Alt), key('E')}, closed, {kEsci}},
        {"Alt held through F, E", {down(VK_MENU), key('F'), key('E'), up(VK_MENU)}, closed, {kEsci}},
        {"Alt+F, Right, H", {key('F', Driver::Alt), key(VK_RIGHT), key('H')}, closed, {kHome}},
        {"Alt+F, Right, G", {key('F', Driver::Alt), key(VK_RIGHT), key('G')}, closed, {kGuida}},
        {"Alt+?, H", {key(kSlash, Driver::Alt | Driver::Shift), key('H')}, closed, {kHome}},
        // Up and Down move and wrap, Enter chooses.
        {"Alt+F, Down", {key('F', Driver::Alt), key(VK_DOWN)}, dropped(0, 1), {}},
        {"Alt+F, Down, Down wraps to the first",
         {key('F', Driver::Alt), key(VK_DOWN), key(VK_DOWN)},
         dropped(0, 0),
         {}},
        {"Alt+F, Up wraps to the last", {key('F', Driver::Alt), key(VK_UP)}, dropped(0, 1), {}},
        {"Alt+F, Enter", {key('F', Driver::Alt), key(VK_RETURN)}, closed, {kNuovo}},
        {"Alt+F, Down, Enter", {key('F', Driver::Alt), key(VK_DOWN), key(VK_RETURN)}, closed, {kEsci}},
        // Left and Right move to the neighbouring menu and keep it dropped.
        {"Alt+F, Right", {key('F', Driver::Alt), key(VK_RIGHT)}, dropped(1, 0), {}},
        {"Alt+F, Left wraps round the bar", {key('F', Driver::Alt), key(VK_LEFT)}, dropped(1, 0), {}},
        {"Alt+?, Right wraps round the bar",
         {key(kSlash, Driver::Alt | Driver::Shift), key(VK_RIGHT)},
         dropped(0, 0),
         {}},
        // Alt alone or F10 selects the bar; Down, Enter or an access key drops.
        {"Alt alone", {altAlone}, selected(0), {}},
        {"F10", {key(VK_F10)}, selected(0), {}},
        {"Alt, Right", {altAlone, key(VK_RIGHT)}, selected(1), {}},
        {"Alt, Down", {altAlone, key(VK_DOWN)}, dropped(0, 0), {}},
        {"F10, Enter", {key(VK_F10), key(VK_RETURN)}, dropped(0, 0), {}},
        {"F10, Right, Down", {key(VK_F10), key(VK_RIGHT), key(VK_DOWN)}, dropped(1, 0), {}},
        {"Alt, F", {altAlone, key('F')}, dropped(0, 0), {}},
        {"F10, ? typed", {key(VK_F10), typeQuestionMark}, dropped(1, 0), {}},
        {"Alt, H: no title's key", {altAlone, key('H')}, selected(0), {}},
        {"Alt, F, G: no item's key in File", {altAlone, key('F'), key('G')}, dropped(0, 0), {}},
        // Escape goes back one level; Alt, a click elsewhere close everything.
        {"Alt+F, Escape", {key('F', Driver::Alt), key(VK_ESCAPE)}, selected(0), {}},
        {"Alt+F, Escape, Escape", {key('F', Driver::Alt), key(VK_ESCAPE), key(VK_ESCAPE)}, closed, {}},
        {"Alt, Escape", {altAlone, key(VK_ESCAPE)}, closed, {}},
        {"Alt+F, Alt alone", {key('F', Driver::Alt), altAlone}, closed, {}},
        {"Alt, Alt alone", {altAlone, altAlone}, closed, {}},
        {"Alt+F, a click elsewhere", {key('F', Driver::Alt), clickElsewhere}, closed, {}},
        {"F10, a click elsewhere", {key(VK_F10), clickElsewhere}, closed, {}},
        // Alt held while the focus moves is no Alt pressed alone.
        {"Alt+Tab away and back", {down(VK_MENU), focusLeaves, focusComes}, closed, {}},
        {"Alt+Tab back, Alt let go", {focusLeaves, focusComesWithAlt, up(VK_MENU)}, closed, {}},
        {"Alt+Tab back, Alt let go, Alt alone",
         {focusLeaves, focusComesWithAlt, up(VK_MENU), altAlone},
         selected(0),
         {}},
        // A window that loses the activation closes its menu, however the
        // desktop orders the keys and the focus change.
        {"Alt+F, the focus leaves and comes back",
         {key('F', Driver::Alt), focusLeaves, focusComes},
         closed,
         {}},
        {"Alt alone, the focus leaves and comes back", {altAlone, focusLeaves, focusComes}, closed, {}},
        {"a click on File, the focus leaves and comes back",
         {clickFile, focusLeaves, focusComes},
         closed,
         {}},
        // The mouse and the keyboard in one visit.
        {"a click on File", {clickFile}, dropped(0, -1), {}},
        {"a click on File, Down, Enter", {clickFile, key(VK_DOWN), key(VK_RETURN)}, closed, {kNuovo}},
        {"a click on File, Right", {clickFile, key(VK_RIGHT)}, dropped(1, 0), {}},
        {"a click on File, Escape", {clickFile, key(VK_ESCAPE)}, selected(0), {}},
        {"a click on File, E", {clickFile, key('E')}, closed, {kEsci}},
        {"Alt+F, a click on Esci", {key('F', Driver::Alt), clickItem(1)}, closed, {kEsci}},
        {"Alt+?, a click on Home", {key(kSlash, Driver::Alt | Driver::Shift), clickItem(1)}, closed, {kHome}},
        {"F10, a click on File", {key(VK_F10), clickFile}, dropped(0, -1), {}},
    };
    for (const Row& row : rows) {
        commands.clear();
        // The first step runs here; whenever a menu loop waits for input, the
        // next one runs, and when none is left what the menu shows is taken
        // and a click elsewhere closes it.
        std::size_t next = 0;
        std::optional<MenuShown> shown;
        d.host().SetIdleHandler([&] {
            if (next < row.steps.size()) {
                row.steps[next++]();
                return true;
            }
            if (shown) return false;
            shown = platform::wm::ShownMenu(owner);
            clickElsewhere();
            return true;
        });
        while (next < row.steps.size()) {
            row.steps[next++]();
            d.Pump();
        }
        d.host().SetIdleHandler(nullptr);
        if (!shown) shown = platform::wm::ShownMenu(owner);
        const std::vector<WPARAM> ran = commands;
        EXPECT_EQ(*shown, row.shown) << row.name;
        EXPECT_EQ(ran, row.commands) << row.name;
        EXPECT_EQ(platform::wm::TopLevelWindows().size(), 1u) << row.name << ": a drop-down stayed";
        EXPECT_EQ(GetKeyState(VK_MENU), 0) << row.name;
    }
}

// Timers keep ticking while the message box waits; here the third tick
// answers it with Enter, the default Yes.
TEST_F(Input, TimersTickDuringMessageBox) {
    SetTimer(owner, 1, 100, nullptr);
    const int answer =
        MessageBoxA(nullptr, "Vuoi realmente uscire?", "Uscita", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL);
    KillTimer(owner, 1);
    EXPECT_EQ(answer, IDYES);
    EXPECT_GE(timerTicks, 3);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace

// A click on a scroll-bar arrow comes as press and release together, so the
// scroll bar's tracking loop, which under the fake clock wakes only for its
// repeat timer, finds the release and returns after one line.
TEST_F(Input, ClickOnScrollBarArrowReturns) {
    HWND edit =
        CreateWindowExW(0, u"edit", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL,
                        10, 10, 150, 100, owner, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"line\r\n";
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    d.Pump();
    const RECT bar = platform::wm::VerticalScrollBarRect(edit);
    RECT window{};
    GetWindowRect(edit, &window);
    const int arrow = bar.right - bar.left;
    d.Click(window.left + (bar.left + bar.right) / 2, window.top + bar.bottom - arrow / 2);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(edit);
}

// A message box waiting while a timer runs wakes only for the timer; the
// idle handler is still asked at each such wait, so a scripted answer gets
// in before the next tick, and input it queues is not dispatched behind the
// loop's back.
TEST_F(Input, IdleHandlerAnswersAModalLoopThatWakesForTimers) {
    SetTimer(owner, 2, 100, nullptr);
    int calls = 0;
    d.host().SetIdleHandler([&] {
        ++calls;
        EXPECT_TRUE(d.host().InIdleHandler());
        HWND box = nullptr;
        for (HWND w : platform::wm::TopLevelWindows())
            if (w != owner) box = w;
        if (box == nullptr) return false;
        d.Key('N');
        return true;
    });
    const int answer = MessageBoxA(nullptr, "Vuoi realmente uscire?", "Uscita", MB_YESNO | MB_TASKMODAL);
    d.host().SetIdleHandler(nullptr);
    KillTimer(owner, 2);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.host().InIdleHandler());
}
