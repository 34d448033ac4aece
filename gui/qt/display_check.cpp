/*
 * Predicts whether one of the desktop platform plugins can find a display. The platform text comes
 * from the command line, then the environment, then a built-in default, and is split into plugin
 * names that are tried in order. The first name that could work, or that is not judged here, gives
 * an empty answer; the message is returned when none does. The second Problem supplies the real
 * environment and file test to the first, which itself touches neither.
 */
#include "gui/qt/display_check.h"

#include <cstdlib>
#include <sstream>

#include <sys/stat.h>

namespace {

// The value after a Qt option given as "-name value" or "--name value" (or "=value").
std::string OptionValue(const std::vector<std::string>& args, const std::string& name) {
    // The scan does not stop at a match, so the last use of an option wins. A bare option at the
    // very end has no value and is ignored.
    std::string value;
    for (size_t i = 1; i < args.size(); ++i) {
        for (const std::string& spelling : {"-" + name, "--" + name}) {
            if (args[i] == spelling && i + 1 < args.size()) value = args[i + 1];
            if (args[i].rfind(spelling + "=", 0) == 0) value = args[i].substr(spelling.size() + 1);
        }
    }
    return value;
}

// The plugin names of a platform text: "wayland;xcb" tries both; "xcb:option" names xcb.
std::vector<std::string> Candidates(const std::string& platform) {
    std::vector<std::string> names;
    std::stringstream list(platform);
    std::string item;
    // Empty parts are dropped and the text from the first colon on is cut: "wayland;;xcb:option"
    // gives "wayland" and "xcb".
    while (std::getline(list, item, ';'))
        if (!item.empty()) names.push_back(item.substr(0, item.find(':')));
    return names;
}

}  // namespace

std::string CDisplayCheck::Problem(const std::vector<std::string>& args, const Lookup& env,
                                   const Exists& exists) {
    std::string platform = OptionValue(args, "platform");
    if (platform.empty()) platform = env("QT_QPA_PLATFORM");
    // Qt's own default on this system: Wayland in a Wayland session, X11 otherwise.
    if (platform.empty()) platform = "wayland;xcb";
    // For X11 a named display is enough; no connection is tried.
    const bool x11 = !env("DISPLAY").empty() || !OptionValue(args, "display").empty();
    const std::string runtimeDir = env("XDG_RUNTIME_DIR");
    // The socket name is never empty, which front() below needs. An absolute name is tested as it
    // stands; any other is looked for in XDG_RUNTIME_DIR, and without that directory Wayland
    // counts as absent.
    const std::string socket =
        env("WAYLAND_DISPLAY").empty() ? "wayland-0" : env("WAYLAND_DISPLAY");
    const bool wayland = socket.front() == '/'
                             ? exists(socket)
                             : !runtimeDir.empty() && exists(runtimeDir + "/" + socket);
    for (const std::string& name : Candidates(platform)) {
        if (name == "xcb" && x11) return {};
        if (name.rfind("wayland", 0) == 0 && wayland) return {};
        if (name != "xcb" && name.rfind("wayland", 0) != 0) return {};  // Qt's to judge
    }
    return "kandrel: no display to open the window on (no DISPLAY and no Wayland socket); "
           "kandrel-cli works without one";
}

std::string CDisplayCheck::Problem(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    return Problem(
        args,
        [](const char* name) {
            // getenv gives null for an unset variable, and a std::string must not be built from
            // null.
            const char* value = std::getenv(name);
            return std::string(value != nullptr ? value : "");
        },
        [](const std::string& path) {
            struct stat info {};
            return ::stat(path.c_str(), &info) == 0;
        });
}
