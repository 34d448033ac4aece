#pragma once
// Every kandrel-cli command, in the order the usage lists them, and the program's own usage
// made from them: each command's name and summary, and the options every command takes.
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"

class CCommandList {
public:
    static const std::vector<std::unique_ptr<CCommand>>& All();
    // The command of that name, or null.
    static const CCommand* Find(const std::string& name);
    // The usage of kandrel-cli itself (kandrel-cli --help).
    static std::string Usage();
};
