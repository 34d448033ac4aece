/*
 * Keeps one process-wide hook behind a mutex; Show falls back to standard error while it is empty.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex g_hookMutex;
CMessageBox::Hook& CurrentHook() {
    static CMessageBox::Hook hook;
    return hook;
}
}  // namespace

CMessageBox::Hook CMessageBox::SetHook(Hook hook) {
    std::lock_guard lock(g_hookMutex);
    Hook previous = std::move(CurrentHook());
    CurrentHook() = std::move(hook);
    return previous;
}

void CMessageBox::Show(const std::string& text, MessageIcon icon) {
    Hook hook;
    {
        // Copied under the lock but called after it, so a hook may itself call Show or SetHook
        // without deadlocking.
        std::lock_guard lock(g_hookMutex);
        hook = CurrentHook();
    }
    if (hook) {
        hook(text, icon);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

}  // namespace platform
