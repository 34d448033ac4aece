#pragma once
// Whether the window can have a display before Qt is asked for one: Qt aborts the process when
// its platform plugin finds no display, so the start-up asks here first and says so in one line.
// Only the desktop platforms (xcb, wayland) are judged; any other one chosen (offscreen, vnc,
// eglfs...) is left to Qt.
#include <functional>
#include <string>
#include <vector>

class CDisplayCheck {
public:
    using Lookup = std::function<std::string(const char* name)>;  // "" when unset
    using Exists = std::function<bool(const std::string& path)>;

    // Empty when a display may be there; otherwise the line to print. `args` are the command
    // line (Qt's -platform and -display included), `env` reads the environment and `exists`
    // tells whether a file (a Wayland socket) is there.
    static std::string Problem(const std::vector<std::string>& args, const Lookup& env,
                               const Exists& exists);
    // For this process.
    static std::string Problem(int argc, char** argv);
};
