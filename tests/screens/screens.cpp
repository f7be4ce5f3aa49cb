// The screens a person meets, rendered on the headless host from the real
// program and kept in the tree as reviewed references:
//
//   kelvo_screens write SOURCE-DIR          renders every screen into
//       SOURCE-DIR/tests/screens/reference/<name>.png, with the record of the
//       renderer beside them, and the README's picture (make screens)
//   kelvo_screens check SOURCE-DIR OUT-DIR  renders every screen and compares
//       it pixel for pixel with its reference; a differing render, and a
//       picture of where it differs, go to OUT-DIR (make test)
//   kelvo_screens list                      names the screens and what each shows
//
// Every screen is one fresh run of the program with empty settings, driven
// as a person would (clicks, keys, typed text), on the fake clock, so a
// render depends only on the code, the FreeType library and the font files.
// A screen is every window on the desktop at that moment, composed in their
// stacking order over a dark desktop, as large as the windows together.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "abacus/formmain.h"
#include "platform/host/headless/png.h"
#include "platform/host/sdl/sdl_scale.h"
#include "platform/testing/headless_driver.h"
#include "platform/wm/wm_internal.h"
#include "tests/screens/review.h"
#include "tests/support/program_env.h"

namespace {

using namespace MyGame;
using platform::headless::Driver;
using platform::headless::Picture;
using TQUtility::GUIElement;

constexpr std::uint32_t kDesktopColour = 0x2F3237;

// Every visible window of the headless desktop, back to front, on one picture.
Picture Desktop(const platform::headless::HeadlessHost& host) {
    std::vector<const platform::headless::HostWindow*> shown;
    const std::vector<platform::host::WindowId> order = host.ZOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const platform::headless::HostWindow* w = host.Window(*it);
        if (w && w->spec.visible && w->imageWidth > 0) shown.push_back(w);
    }
    Picture out;
    if (shown.empty()) return out;
    int left = shown[0]->spec.x, top = shown[0]->spec.y;
    int right = left + shown[0]->imageWidth, bottom = top + shown[0]->imageHeight;
    for (const auto* w : shown) {
        left = std::min(left, w->spec.x);
        top = std::min(top, w->spec.y);
        right = std::max(right, w->spec.x + w->imageWidth);
        bottom = std::max(bottom, w->spec.y + w->imageHeight);
    }
    out.width = right - left;
    out.height = bottom - top;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, kDesktopColour);
    for (const auto* w : shown)
        for (int y = 0; y < w->imageHeight; ++y)
            std::copy_n(w->image.begin() + static_cast<std::ptrdiff_t>(y) * w->imageWidth, w->imageWidth,
                        out.pixels.begin() + static_cast<std::ptrdiff_t>(y + w->spec.y - top) * out.width +
                            (w->spec.x - left));
    return out;
}

// A picture shown at a whole scale factor, each pixel a block, by the copy
// the SDL host presents with on a high-density desktop.
Picture Scaled(const Picture& in, int scale) {
    Picture out;
    out.width = in.width * scale;
    out.height = in.height * scale;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    platform::host::sdl::CopyScaled(in.pixels.data(), in.width, {0, 0, in.width, in.height},
                                    out.pixels.data(), out.width * 4, scale);
    return out;
}

// One run of the program in a settings folder of its own and a locale.
class Stage {
public:
    Stage(const std::string& settings, const char* locale) {
        setenv("LC_ALL", locale, 1);
        setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
        form = new FormMain(GetModuleHandleW(nullptr), MainCaption());
        d.Pump();
    }
    ~Stage() {
        d.host().SetIdleHandler(nullptr);
        testsupport::EndProgramRun(form, d);
    }

    Picture Screen() { return Desktop(d.host()); }

    // A screen point inside an element of `top` (the main form by default).
    POINT At(GUIElement* e, int dx, int dy, GUIElement* top = nullptr) {
        return d.ScreenPoint(top ? top->hwnd : form->hwnd, e->x + dx, e->y + dy);
    }
    void Click(GUIElement* e, GUIElement* top = nullptr) {
        const POINT p = At(e, e->width / 2, e->height / 2, top);
        d.Click(p.x, p.y);
        d.Pump();
    }
    // A press on the bead in board row r, column c, and the tick that moves it.
    void Move(int r, int c) {
        const POINT p = d.ScreenPoint(form->hwnd, CellLeft(c) + 12, CellTop(r) + 20);
        d.Click(p.x, p.y);
        d.Advance(310);
    }
    // The screen point of the middle of the n-th title of the menu bar,
    // found in the drawn bar itself (each title is a run of columns that
    // differ from the bar's background), so the layout may change freely.
    POINT MenuTitle(int n) {
        const RECT bar = platform::wm::MenuBarRect(form->hwnd);
        const COLORREF background = d.Pixel(form->hwnd, bar.right - 1, bar.top);
        int seen = -1, start = -1, last = -10;
        auto title = [&](int from, int to) {
            RECT w{};
            GetWindowRect(form->hwnd, &w);
            return POINT{w.left + (from + to) / 2, w.top + (bar.top + bar.bottom) / 2};
        };
        for (int x = bar.left; x < bar.right; ++x) {
            bool ink = false;
            for (int y = bar.top; y < bar.bottom && !ink; ++y)
                ink = d.Pixel(form->hwnd, x, y) != background;
            if (!ink) continue;
            if (x - last > 4) {  // a new title begins
                if (seen == n) return title(start, last);
                ++seen;
                start = x;
            }
            last = x;
        }
        if (seen == n) return title(start, last);
        std::fprintf(stderr, "kelvo_screens: the menu bar shows no title %d\n", n);
        std::exit(2);
    }
    // Runs `open`, which enters a modal loop (a drop-down menu, the exit
    // question); each time the loop waits for input, the next step runs.
    // A step returns true when it gave the loop input (a key, a move).
    void InModalLoop(const std::function<void()>& open, std::vector<std::function<bool()>> steps) {
        std::size_t next = 0;
        d.host().SetIdleHandler([&] {
            while (next < steps.size())
                if (steps[next++]()) return true;
            return false;
        });
        open();
        d.Pump();
        d.host().SetIdleHandler(nullptr);
    }
    std::function<bool()> Take(Picture* shot) {
        return [this, shot] {
            *shot = Screen();
            return false;
        };
    }
    std::function<bool()> Press(int vk) {
        return [this, vk] {
            d.Key(vk);
            return true;
        };
    }

    Driver d;
    FormMain* form = nullptr;
};

// The main window after a few moves: the README's picture.
void AFewMoves(Stage& s) {
    s.Move(0, 8);
    s.Move(1, 1);
    s.Move(3, 10);
}

Picture DroppedMenu(Stage& s, int title, bool pointOnFirstItem) {
    Picture shot;
    std::vector<std::function<bool()>> steps;
    if (pointOnFirstItem)
        steps.push_back([&s] {
            const auto* popup = s.d.host().Window(s.d.host().ZOrder().front());
            s.d.Move(popup->spec.x + popup->spec.width / 2, popup->spec.y + popup->spec.height / 4);
            return true;
        });
    steps.push_back(s.Take(&shot));
    steps.push_back(s.Press(VK_ESCAPE));
    steps.push_back(s.Press(VK_ESCAPE));
    s.InModalLoop(
        [&] {
            const POINT p = s.MenuTitle(title);
            s.d.Click(p.x, p.y);
        },
        steps);
    return shot;
}

Picture ExitQuestion(Stage& s) {
    // The move timer is paused: on the fake clock a running timer would
    // never let the question's loop fall idle.
    s.form->tickTimer->Stop();
    Picture shot;
    s.InModalLoop([&] { s.Click(s.form->closeButton); }, {s.Take(&shot), s.Press(VK_ESCAPE)});
    return shot;
}

struct Screen {
    const char* name;
    const char* locale;
    const char* shows;
    std::function<Picture(Stage&)> render;
};

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"main-start", "it_IT.UTF-8", "the main window as it opens, with empty settings",
         [](Stage& s) { return s.Screen(); }},
        {"main-moves", "it_IT.UTF-8", "the main window after three moves (the README's picture)",
         [](Stage& s) {
             AFewMoves(s);
             return s.Screen();
         }},
        {"menu-file", "it_IT.UTF-8", "the File menu dropped by a click on its title",
         [](Stage& s) { return DroppedMenu(s, 0, false); }},
        {"menu-help", "it_IT.UTF-8", "the ? menu dropped by a click, the pointer on its first item",
         [](Stage& s) { return DroppedMenu(s, 1, true); }},
        {"about", "it_IT.UTF-8", "the About box over the main window",
         [](Stage& s) {
             s.Click(s.form->infoButton);
             Picture shot = s.Screen();
             s.d.Key(VK_ESCAPE);
             return shot;
         }},
        {"exit-it", "it_IT.UTF-8", "the exit question in an Italian locale", ExitQuestion},
        {"exit-en", "en_US.UTF-8", "the exit question in an English locale", ExitQuestion},
        {"captions", "it_IT.UTF-8",
         "caption boxes with narrow, wide, accented and euro-sign text typed in, the last with a selection",
         [](Stage& s) {
             const std::u16string texts[RodCount] = {
                 u"iiiiiiii",
                 u"llllllll",
                 u"mmmmmmmm",
                 u"WWWWWWWW",
                 u"Centinaia illuminati",
                 u"\u00c8 cos\u00ec: pi\u00f9 perch\u00e9",
                 u"Prezzo 12,50 \u20ac",
             };
             for (int k = 0; k < RodCount; ++k) {
                 s.Click(s.form->captionBoxes[k]);
                 s.d.Type(texts[k]);
                 s.d.Pump();
             }
             for (int i = 0; i < 7; ++i)  // "12,50 €"
                 s.d.Key(VK_LEFT, Driver::Shift);
             s.d.Pump();
             return s.Screen();
         }},
        {"main-scale2", "it_IT.UTF-8",
         "the main window after three moves on a desktop of 192 dots per inch (Xft.dpi), as the SDL host "
         "shows it",
         [](Stage& s) {
             AFewMoves(s);
             return Scaled(s.Screen(), platform::host::sdl::ScaleFromDpi(192));
         }},
    };
    return screens;
}

// The screen the README shows, and where it is kept.
constexpr const char* kReadmeScreen = "main-moves";
constexpr const char* kReadmePicture = "docs/screenshot.png";

struct Shot {
    const Screen* screen;
    Picture picture;
};

std::vector<Shot> RenderAll() {
    const std::string folder = testsupport::PrepareProgramEnvironment("/tmp/kelvo-screens-XXXXXX");
    std::vector<Shot> shots;
    for (const Screen& screen : Screens()) {
        Stage stage(folder + "/" + screen.name, screen.locale);
        shots.push_back({&screen, screen.render(stage)});
        if (shots.back().picture.pixels.empty()) {
            std::fprintf(stderr,
                         "kelvo_screens: screen %s was not taken (no window shown, or a modal loop "
                         "that never waited for input)\n",
                         screen.name);
            std::exit(2);
        }
    }
    std::filesystem::remove_all(folder);
    return shots;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Absolute(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
}

// The reference pictures kept in the folder, by name.
std::set<std::string> KeptReferences(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".png") names.insert(entry.path().stem().string());
    return names;
}

bool Save(const std::string& path, const Picture& p) {
    std::string error;
    if (platform::headless::WritePngFile(path, p.pixels.data(), p.width, p.height, &error)) return true;
    std::fprintf(stderr, "kelvo_screens: %s\n", error.c_str());
    return false;
}

int Write(const std::string& source) {
    const std::string folder = source + "/tests/screens/reference";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(std::filesystem::path(source + "/" + kReadmePicture).parent_path());
    const std::vector<Shot> shots = RenderAll();
    std::set<std::string> stale = KeptReferences(folder);
    for (const Shot& shot : shots) {
        const std::string path = folder + "/" + shot.screen->name + ".png";
        if (!Save(path, shot.picture)) return 1;
        stale.erase(shot.screen->name);
        std::printf("%-12s %4d x %-4d %s\n", shot.screen->name, shot.picture.width, shot.picture.height,
                    Absolute(path).c_str());
        if (std::string(shot.screen->name) == kReadmeScreen &&
            !Save(source + "/" + kReadmePicture, shot.picture))
            return 1;
    }
    for (const std::string& name : stale) {
        std::filesystem::remove(folder + "/" + name + ".png");
        std::printf("removed %s.png: no screen has that name any more\n", name.c_str());
    }
    std::ofstream(folder + "/renderer.txt") << screens::FormatRenderer(screens::CurrentRenderer());
    std::printf(
        "README picture: %s\nLook at every image that changed (git status), then commit them with "
        "the change that caused it.\n",
        Absolute(source + "/" + kReadmePicture).c_str());
    return 0;
}

int Check(const std::string& source, const std::string& out) {
    const std::string folder = source + "/tests/screens/reference";
    const std::vector<Shot> shots = RenderAll();
    std::filesystem::create_directories(out);
    for (const std::string& name : KeptReferences(out))  // an earlier run's renders would mislead
        std::filesystem::remove(out + "/" + name + ".png");
    int failures = 0;
    std::set<std::string> stale = KeptReferences(folder);
    auto compare = [&](const std::string& name, const Picture& render, const std::string& referencePath) {
        Picture reference;
        std::string error;
        if (!platform::headless::ReadPngFile(referencePath, &reference, &error)) {
            std::printf("screen %s: no usable reference (%s)\n", name.c_str(), error.c_str());
            ++failures;
            return;
        }
        const screens::Difference diff = screens::Compare(reference, render);
        if (diff.Same()) return;
        ++failures;
        const std::string rendered = out + "/" + name + ".png", marked = out + "/" + name + ".diff.png";
        Save(rendered, render);
        Save(marked, screens::DifferencePicture(reference, render));
        std::printf(
            "screen %s differs from its reference: %s\n  render:     %s\n  reference:  %s\n"
            "  difference: %s (differing pixels in red)\n",
            name.c_str(), diff.Describe(reference, render).c_str(), Absolute(rendered).c_str(),
            Absolute(referencePath).c_str(), Absolute(marked).c_str());
    };
    for (const Shot& shot : shots) {
        stale.erase(shot.screen->name);
        compare(shot.screen->name, shot.picture, folder + "/" + shot.screen->name + ".png");
        if (std::string(shot.screen->name) == kReadmeScreen)
            compare(std::string("README picture (") + kReadmeScreen + ")", shot.picture,
                    source + "/" + kReadmePicture);
    }
    for (const std::string& name : stale) {
        std::printf("reference %s.png belongs to no screen: make screens removes it\n", name.c_str());
        ++failures;
    }
    const std::string change = screens::RendererChange(
        screens::ParseRenderer(ReadFile(folder + "/renderer.txt")), screens::CurrentRenderer());
    if (failures == 0) {
        std::printf("%zu screens are the same as their references\n", shots.size());
        if (!change.empty())
            std::printf(
                "(the renderer is not the one the references were made with, yet every pixel is "
                "the same:%s)\n",
                change.c_str());
        return 0;
    }
    if (!change.empty())
        std::printf(
            "The references were made with another renderer, so these differences may come from it "
            "rather than from the code:%s\n",
            change.c_str());
    std::printf(
        "When a change is meant: make screens, look at every image that changed, and commit them "
        "with the change that caused it.\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "list" && argc == 2) {
        for (const Screen& s : Screens())
            std::printf("%-12s %s\n", s.name, s.shows);
        return 0;
    }
    if (mode == "write" && argc == 3) return Write(argv[2]);
    if (mode == "check" && argc == 4) return Check(argv[2], argv[3]);
    std::fprintf(
        stderr,
        "usage: kelvo_screens write SOURCE-DIR | check SOURCE-DIR OUT-DIR | list\n"
        "  write  renders every screen into SOURCE-DIR/tests/screens/reference and the README picture\n"
        "  check  compares every render with its reference; differing renders go to OUT-DIR\n");
    return 2;
}
