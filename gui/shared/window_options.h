#pragma once
// The window programs' command line, parsed through the programs' option library: the endpoint
// options (--broadcast ADDRESS, --port N, --local-port N, -i/--interface NAME) set the endpoints
// and the scan's interfaces; -h/--help and -V/--version are answered before any window opens.
#include <string>
#include <vector>

class CWindowOptions {
public:
    enum class Outcome { Run, Help, Version, Error };

    // The --help text; `footer` says what else the window's toolkit takes (may be empty).
    static std::string HelpText(const std::string& footer);

    // --help or --version anywhere among `args` (args[0] is the program), not as an option's
    // value and not after "--".
    static Outcome FindEarlyAnswer(const std::vector<std::string>& args);
    // Applies the endpoint options and the interfaces; Error with the one-line reason in `error`
    // for an unknown option, an argument, or a missing or bad value.
    static Outcome Apply(const std::vector<std::string>& args, std::string* error);
};
