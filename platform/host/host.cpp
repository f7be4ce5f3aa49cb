// Chooses the host backend by name, in one place, for the program and the
// tests alike. The backends built in are listed in one table, one entry per
// backend, chosen when the platform is built (KELVO_HOST_SDL). A headless host
// is made on first use when none was chosen.
#include "platform/host/host.h"

#include "platform/host/headless/headless.h"
#if KELVO_HOST_SDL
#include "platform/host/sdl/sdl_host.h"
#endif

namespace platform::host {

namespace {

std::unique_ptr<Host> MakeHeadlessHost(std::string*) {
    return std::make_unique<headless::HeadlessHost>();
}

struct Backend {
    const char* name;
    // Null with the reason in `error` when the backend cannot start.
    std::unique_ptr<Host> (*make)(std::string* error);
};

constexpr Backend kBackends[] = {
#if KELVO_HOST_SDL
    {"sdl", MakeSdlHost},
#endif
    {"headless", MakeHeadlessHost},
};

std::unique_ptr<Host>& Current() {
    static auto* h = new std::unique_ptr<Host>;  // lives for the process
    return *h;
}

}  // namespace

bool UseHost(const std::string& name, std::string* error) {
    for (const Backend& backend : kBackends) {
        if (name != backend.name) continue;
        std::unique_ptr<Host> made = backend.make(error);
        if (!made) return false;
        Current() = std::move(made);
        return true;
    }
    if (error) *error = "this program was built without the host backend \"" + name + "\"";
    return false;
}

Host& CurrentHost() {
    if (!Current()) Current() = MakeHeadlessHost(nullptr);
    return *Current();
}

}  // namespace platform::host
