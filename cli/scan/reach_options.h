#pragma once
// Turns a command's --interface, --range and --rate options into the process's scan reach.
#include <string>

#include "cli/cli_options.h"

class CReachOptions {
public:
    // Sets the reach for this process: the interfaces of every command, and, when
    // `withRanges`, the address ranges and their rate. False with a one-line reason for a bad
    // range or rate (a usage error).
    static bool Apply(const CCliOptions& options, bool withRanges, std::string* error);
};
