// The in-memory host and the test driver over it.
#include "platform/host/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/host/headless/png.h"

namespace platform::headless {

HeadlessHost::HeadlessHost() {
    // When this variable is set, every Present writes the window's image as a PNG into that
    // directory.
    if (const char* d = std::getenv("KELVO_HEADLESS_DUMP")) dumpDir_ = d;
}

void HeadlessHost::SetScreenSize(int width, int height) {
    // Sizes are clamped to at least 1 pixel.
    screenW_ = std::max(1, width);
    screenH_ = std::max(1, height);
}

void HeadlessHost::UseRealClock(bool real) {
    realClock_ = real;
}
void HeadlessHost::AdvanceClock(std::uint64_t ms) {
    fakeNow_ += ms;
}

std::uint64_t HeadlessHost::NowMs() {
    // On the fake clock, time moves only through AdvanceClock and WaitEvent timeouts.
    if (!realClock_) return fakeNow_;
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void HeadlessHost::Inject(const host::Event& e) {
    // Inject may be called from another thread: it queues under the mutex and wakes one real-clock
    // waiter.
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(e);
    woken_ = true;
    wake_.notify_one();
}

const HostWindow* HeadlessHost::Window(host::WindowId id) const {
    auto it = windows_.find(id);
    // Unknown ids give null.
    return it == windows_.end() ? nullptr : &it->second;
}

host::WindowId HeadlessHost::CreateHostWindow(const host::WindowSpec& spec) {
    const host::WindowId id = nextId_++;
    HostWindow& w = windows_[id];
    w.spec = spec;
    w.title = spec.titleUtf8;
    // The front of zOrder_ is the top, as in Raise; a new window goes on top but does not get
    // focus.
    zOrder_.insert(zOrder_.begin(), id);
    return id;
}

void HeadlessHost::DestroyHostWindow(host::WindowId id) {
    windows_.erase(id);
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), id), zOrder_.end());
    // Destroying the focused window leaves nothing focused (0).
    if (focused_ == id) focused_ = 0;
}

void HeadlessHost::SetHints(host::WindowId id, const host::WindowHints& hints) {
    // The setters from here to SetCursor ignore unknown ids.
    if (auto it = windows_.find(id); it != windows_.end()) it->second.spec.hints = hints;
}

void HeadlessHost::SetTitle(host::WindowId id, const std::string& utf8) {
    if (auto it = windows_.find(id); it != windows_.end()) it->second.title = utf8;
}

void HeadlessHost::SetIcon(host::WindowId id, const std::vector<std::uint32_t>& argb, int width, int height) {
    if (auto it = windows_.find(id); it != windows_.end()) {
        it->second.icon = argb;
        it->second.iconWidth = width;
        it->second.iconHeight = height;
    }
}

void HeadlessHost::SetBounds(host::WindowId id, int x, int y, int width, int height) {
    if (auto it = windows_.find(id); it != windows_.end()) {
        it->second.spec.x = x;
        it->second.spec.y = y;
        it->second.spec.width = width;
        it->second.spec.height = height;
    }
}

void HeadlessHost::SetVisible(host::WindowId id, bool visible) {
    if (auto it = windows_.find(id); it != windows_.end()) it->second.spec.visible = visible;
}

void HeadlessHost::Raise(host::WindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    // raised counts calls; the window also moves to the top of zOrder_ and takes focus.
    ++it->second.raised;
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), id), zOrder_.end());
    zOrder_.insert(zOrder_.begin(), id);
    focused_ = id;
}

void HeadlessHost::SetCursor(host::WindowId id, host::CursorShape shape) {
    if (auto it = windows_.find(id); it != windows_.end()) it->second.cursor = shape;
}

void HeadlessHost::Present(host::WindowId id, const std::uint32_t* pixels, int width, int height,
                           const std::vector<host::Rect>& changed) {
    auto it = windows_.find(id);
    if (it == windows_.end() || !pixels || width <= 0 || height <= 0) return;
    HostWindow& w = it->second;
    // A size change reallocates the image filled with zeros, so pixels outside the changed rects
    // read as 0 until they are presented.
    if (w.imageWidth != width || w.imageHeight != height) {
        w.image.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        w.imageWidth = width;
        w.imageHeight = height;
    }
    for (const host::Rect& r : changed) {
        // Each changed rect is clamped to the frame; for example, x = -5 and w = 20 on a width of
        // 10 copies columns 0 to 10.
        const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        const int x1 = std::min(width, r.x + r.w), y1 = std::min(height, r.y + r.h);
        if (x1 <= x0 || y1 <= y0) continue;
        for (int y = y0; y < y1; ++y)
            std::copy_n(pixels + static_cast<size_t>(y) * width + x0, x1 - x0,
                        w.image.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * width + x0));
        // Only pixels actually copied are counted, while every accepted call counts as a frame.
        presentedPixels_ += static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
    }
    ++frames_;
    if (!dumpDir_.empty()) Dump(id, w);
}

void HeadlessHost::Dump(host::WindowId id, const HostWindow& w) {
    char name[64];
    // The file name carries the frame count and the window id.
    std::snprintf(name, sizeof name, "/frame-%05llu-w%u.png", static_cast<unsigned long long>(frames_), id);
    WritePngFile(dumpDir_ + name, w.image.data(), w.imageWidth, w.imageHeight);
}

bool HeadlessHost::WaitEvent(host::Event* event, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A zero timeout polls, and it is not counted in waits_.
    if (timeoutMs != 0) ++waits_;
    for (;;) {
        if (!events_.empty()) {
            *event = std::move(events_.front());
            events_.pop_front();
            return true;
        }
        if (timeoutMs == 0) return false;
        // On the real clock the predicate ignores spurious wakeups. If a wake (from Inject or
        // Wake) or the timeout leaves the queue empty, the call returns false.
        if (realClock_) {
            woken_ = false;
            if (timeoutMs < 0)
                wake_.wait(lock, [&] { return woken_; });
            else
                wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return woken_; });
            if (events_.empty()) return false;
            continue;
        }
        // The lock is released around the idle handler so that it can Inject events without
        // deadlocking on mutex_.
        lock.unlock();
        const bool more = CallIdle();
        lock.lock();
        // On the fake clock a positive timeout retries only if the handler reports more work and
        // the queue has an event. Otherwise fake time advances by the full timeout and the call
        // fails.
        if (timeoutMs > 0) {
            if (more && !events_.empty()) continue;
            fakeNow_ += static_cast<std::uint64_t>(timeoutMs);
            return false;
        }
        // With no timeout, the call keeps calling the idle handler while it reports more work. It
        // aborts once nothing more can arrive.
        if (!more && events_.empty()) {
            std::fprintf(stderr, "headless host: the program waits for input that the test never sends\n");
            std::abort();
        }
    }
}

bool HeadlessHost::CallIdle() {
    if (!idle_ || inIdle_) return false;  // the handler's own waits get no second call
    // inIdle_ blocks re-entry while idle_ runs.
    inIdle_ = true;
    const bool more = idle_();
    inIdle_ = false;
    return more;
}

void HeadlessHost::Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Wake releases a real-clock waiter without queuing an event, so that WaitEvent returns false.
    woken_ = true;
    wake_.notify_one();
}

}  // namespace platform::headless
