#include "gui/win32/win32_call_queue.h"

#include <windows.h>

#include <deque>
#include <functional>

namespace {

constexpr UINT kRunCall = WM_APP + 1;
constexpr UINT_PTR kDeferredTimer = 1;

// Calls that arrived while input, painting or a timer was waiting, in arrival order. Only the UI
// thread touches them.
std::deque<std::function<void()>>& Deferred() {
    static auto* calls = new std::deque<std::function<void()>>;
    return *calls;
}

void RunDeferred(HWND window) {
    KillTimer(window, kDeferredTimer);
    std::deque<std::function<void()>> calls;
    calls.swap(Deferred());
    for (std::function<void()>& call : calls) {
        if (call) call();
    }
}

// A posted message is taken before input, painting and timers, so calls posted back to back (a
// scan handing over batch after batch, a drain going on after its slice) would keep them all
// waiting until the hand-over ends. A call that arrives while any of them waits goes behind
// them as a timer, the lowest message of all, and so does every call after it until the
// timer has run them.
bool OthersWaiting() { return HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT | QS_TIMER)) != 0; }

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunCall) {
        std::unique_ptr<std::function<void()>> call(
            reinterpret_cast<std::function<void()>*>(lParam));
        if (!call || !*call) return 0;
        if (!Deferred().empty()) {
            Deferred().push_back(std::move(*call));
            return 0;
        }
        if (OthersWaiting()) {
            Deferred().push_back(std::move(*call));
            SetTimer(window, kDeferredTimer, USER_TIMER_MINIMUM, nullptr);
            return 0;
        }
        (*call)();
        return 0;
    }
    if (message == WM_TIMER && wParam == kDeferredTimer) {
        RunDeferred(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CallWindow() {
    static HWND window = [] {
        WNDCLASSW type{};
        type.lpfnWndProc = CallWindowProc;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"KandrelCallQueue";
        RegisterClassW(&type);
        return CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               type.hInstance, nullptr);
    }();
    return window;
}

}  // namespace

std::shared_ptr<platform::CUiBridge> CWin32CallQueue::MakeBridge() {
    HWND window = CallWindow();
    const DWORD uiThread = GetCurrentThreadId();
    return std::make_shared<platform::CUiBridge>(
        [window](std::function<void()> call) {
            auto* held = new std::function<void()>(std::move(call));
            // A window that is gone takes no message: the call is dropped with it.
            if (!PostMessageW(window, kRunCall, 0, reinterpret_cast<LPARAM>(held))) delete held;
        },
        [uiThread] { return GetCurrentThreadId() == uiThread; });
}
