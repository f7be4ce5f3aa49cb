// Window manager costs: a sent message through a subclassed procedure chain,
// composing and presenting a 640 x 500 window with 150 children, repainting
// one 25 x 40 child, and the wake-ups and CPU time of an idle message loop
// with one 300 ms timer on the real clock.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "platform/testing/headless_driver.h"
#include "platform/winapi.h"

namespace {

// The one procedure both classes register. WM_USER answers with wParam plus one, so a send's
// result shows it reached the end of the chain. WM_PAINT fills only the invalid rectangle, so a
// repaint costs in proportion to what was invalidated. Everything else goes to DefWindowProcW.
LRESULT CALLBACK Base(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) return static_cast<LRESULT>(w + 1);
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// The procedure each layer forwards to. SetWindowLongW returns the procedure it replaces, so first
// ends up as Base and second as Layer1. They are globals because a window procedure gets no extra
// argument to carry them.
WNDPROC first = nullptr, second = nullptr;
LRESULT CALLBACK Layer1(HWND h, UINT m, WPARAM w, LPARAM l) {
    return CallWindowProcW(first, h, m, w, l);
}
// Installed last, so a sent message runs Layer2, then Layer1, then Base.
LRESULT CALLBACK Layer2(HWND h, UINT m, WPARAM w, LPARAM l) {
    return CallWindowProcW(second, h, m, w, l);
}

// The static flag is set before registering, so only the first call from any benchmark registers
// the two classes. Later calls return at once. Both classes share Base and one solid brush.
void Register() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Base;
    wc.hbrBackground = CreateSolidBrush(RGB(64, 65, 255));
    wc.lpszClassName = u"BenchTop";
    RegisterClassW(&wc);
    wc.lpszClassName = u"BenchCell";
    RegisterClassW(&wc);
}

// Places 150 cells of 25 x 40 on a 26 x 41 pitch, 15 to a row, starting at 10,40. For example,
// cell 77 is in column 77 % 15 = 2 and row 77 / 15 = 5. That puts it at x = 2*26+10 = 62 and y =
// 5*41+40 = 245. Handles are appended in creation order, so cells[i] is cell i.
HWND MakeBoard(std::vector<HWND>* cells) {
    Register();
    HWND top = CreateWindowExW(0, u"BenchTop", u"Bench", WS_VISIBLE | WS_CAPTION, 0, 0, 640, 500, nullptr,
                               nullptr, nullptr, nullptr);
    for (int i = 0; i < 150; ++i) {
        cells->push_back(CreateWindowExW(0, u"BenchCell", u"", WS_CHILD | WS_VISIBLE, (i % 15) * 26 + 10,
                                         (i / 15) * 41 + 40, 25, 40, top, nullptr, nullptr, nullptr));
    }
    return top;
}

void BM_SendThroughSubclassChain(benchmark::State& state) {
    platform::headless::Driver d;
    Register();
    HWND h =
        CreateWindowExW(0, u"BenchCell", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The order matters. Layer1 must be installed before Layer2, so that second captures Layer1
    // and the chain runs Layer2, Layer1, Base.
    first = reinterpret_cast<WNDPROC>(SetWindowLongW(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Layer1)));
    second = reinterpret_cast<WNDPROC>(SetWindowLongW(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Layer2)));
    // Incremented on every send, so each call carries a different wParam.
    WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessageW(h, WM_USER, i++, 0));
    DestroyWindow(h);
}
BENCHMARK(BM_SendThroughSubclassChain);

void BM_ComposeAndPresent150Children(benchmark::State& state) {
    platform::headless::Driver d;
    std::vector<HWND> cells;
    HWND top = MakeBoard(&cells);
    // This pump consumes the paints caused by creation. The loop then times only the forced
    // redraw.
    d.Pump();
    for (auto _ : state) {
        // RDW_ALLCHILDREN extends the invalidation to all 150 children, and RDW_ERASE asks for
        // their backgrounds too. The pump after it delivers the paints.
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        d.Pump();
    }
    DestroyWindow(top);
}
BENCHMARK(BM_ComposeAndPresent150Children)->Unit(benchmark::kMicrosecond);

void BM_RepaintOneChild(benchmark::State& state) {
    platform::headless::Driver d;
    std::vector<HWND> cells;
    HWND top = MakeBoard(&cells);
    d.Pump();
    // Reset after the first pump, so the count covers only the loop's repaints.
    d.ResetPresentedPixelCount();
    for (auto _ : state) {
        InvalidateRect(cells[77], nullptr, TRUE);
        d.Pump();
    }
    // The presented pixels averaged per iteration, to set beside the child's own 25 x 40 = 1000
    // pixels.
    state.counters["presented_px_per_repaint"] =
        static_cast<double>(d.PresentedPixelCount()) / static_cast<double>(state.iterations());
    DestroyWindow(top);
}
BENCHMARK(BM_RepaintOneChild)->Unit(benchmark::kMicrosecond);

// The user plus system CPU time of the whole process. Seconds and microseconds are summed
// separately. For example, 1 s 600000 us user plus 0 s 500000 us system gives 1 + 1.1 = 2.1 s.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Ten seconds of an idle loop on the real clock with one 300 ms timer.
void BM_IdleLoopWithOneTimer(benchmark::State& state) {
    platform::headless::Driver d;
    // On the real clock, the 300 ms timer fires on wall time and the loop truly waits between
    // messages.
    d.host().UseRealClock(true);
    Register();
    HWND h = CreateWindowExW(0, u"BenchTop", u"Idle", WS_VISIBLE | WS_CAPTION, 0, 0, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
    d.Pump();
    // No timer procedure is given, so each tick arrives as a WM_TIMER message for h and is counted
    // below.
    SetTimer(h, 1, 300, nullptr);
    const double seconds = static_cast<double>(state.range(0));
    for (auto _ : state) {
        const std::uint64_t waitsBefore = d.host().WaitCalls();
        const double cpuBefore = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        int ticks = 0;
        MSG m;
        // The time is checked only after GetMessageW returns. A run therefore ends with the first
        // message after the limit, up to about one timer period late. A zero return from
        // GetMessageW ends it early.
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds &&
               GetMessageW(&m, nullptr, 0, 0)) {
            ticks += m.message == WM_TIMER;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Rates divide by the measured wall time, not the limit. For example, 34 ticks over 10.2 s
        // gives about 3.3 per second.
        state.counters["ticks_per_s"] = ticks / wall;
        state.counters["wakeups_per_s"] = static_cast<double>(d.host().WaitCalls() - waitsBefore) / wall;
        // For example, 0.05 s of CPU over 10 s gives 0.5 percent.
        state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpuBefore) / wall;
    }
    KillTimer(h, 1);
    DestroyWindow(h);
    d.host().UseRealClock(false);
}
// A single ten-second run, because the loop itself decides how long it lasts.
BENCHMARK(BM_IdleLoopWithOneTimer)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
