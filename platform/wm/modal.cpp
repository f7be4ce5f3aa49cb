// The one modal loop (see wm.h).
#include "platform/wm/wm.h"

namespace platform::wm {

bool RunModalLoop(const std::function<bool()>& keepGoing,
                  const std::function<ModalStep(const MSG&)>& filter) {
    MSG msg{};
    while (keepGoing()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must see it too
            return false;
        }
        switch (filter(msg)) {
            case ModalStep::Dispatch:
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                break;
            case ModalStep::Handled:
                break;
            case ModalStep::End:
                return true;
        }
    }
    return true;
}

}  // namespace platform::wm
