// The replaceable notice hook (see notice.h).
#include "platform/core/notice.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

NoticeHook& currentHook() {
    // One hook shared by SetNoticeHook and Notice, built on first use.
    static NoticeHook hook;
    return hook;
}

}  // namespace

NoticeHook SetNoticeHook(NoticeHook hook) {
    // The old hook is handed back, so a caller such as a test can put it back later.
    return std::exchange(currentHook(), std::move(hook));
}

void Notice(const std::string& message) {
    const NoticeHook& hook = currentHook();
    if (hook) {
        hook(message);
        return;
    }
    // An empty hook falls back to this prefixed stderr line.
    std::fprintf(stderr, "kelvo: %s\n", message.c_str());
}

}  // namespace platform
