#include "gui/win32/win32_call_queue.h"

#include <windows.h>

#include <functional>

namespace {

constexpr UINT kRunCall = WM_APP + 1;

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunCall) {
        std::unique_ptr<std::function<void()>> call(
            reinterpret_cast<std::function<void()>*>(lParam));
        if (call && *call) (*call)();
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
