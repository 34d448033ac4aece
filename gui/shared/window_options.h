#pragma once
// The window programs' command line: --broadcast ADDRESS, --port N, --local-port N and
// --interface NAME (repeatable) set the endpoints and the scan's interfaces; --help and
// --version are answered before any window opens.
#include <string>
#include <vector>

class CWindowOptions {
public:
    enum class Outcome { Run, Help, Version, Error };

    static constexpr const char* kUsageLine =
        "usage: kandrel [--broadcast ADDRESS] [--port N] [--local-port N] [--interface NAME]...\n";
    // The head of --help: the usage over two lines.
    static constexpr const char* kUsageHead =
        "usage: kandrel [--broadcast ADDRESS] [--port N] [--local-port N]\n"
        "               [--interface NAME]...\n";
    // The option lines of --help, after its head.
    static const char* OptionLines();

    // --help or --version anywhere among `args` (args[0] is the program), not as an option's
    // value.
    static Outcome FindEarlyAnswer(const std::vector<std::string>& args);
    // Applies the endpoint options and the interfaces; Error with the reason in `error` for an
    // unknown option or a missing or bad value.
    static Outcome Apply(const std::vector<std::string>& args, std::string* error);
};
