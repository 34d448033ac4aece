#pragma once
// The message boxes of the tool go through a hook that the front end installs: the window shows
// a modal box, the command line prints the text, a test records it. The call returns only after
// the box has been closed.
#include <functional>
#include <string>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error };

class CMessageBox {
public:
    using Hook = std::function<void(const std::string& text, MessageIcon icon)>;

    // Installs the hook and returns the previous one; an empty hook restores the default,
    // which writes the text to standard error.
    static Hook SetHook(Hook hook);
    static void Show(const std::string& text, MessageIcon icon);
};

}  // namespace platform
