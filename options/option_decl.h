#pragma once
// One declared option of a program or command: its names ("-f,--format" or "--force"), the
// word its value stands for in the help ("FORMAT"; empty for a flag, which takes no value) and
// its line of help.
#include <string>

struct OptionDecl {
    std::string names;
    std::string valueName;
    std::string help;

    bool TakesValue() const { return !valueName.empty(); }
    // The long name ("--format"), by which the parsed values are asked for.
    std::string LongName() const;
    // The short name ("-f"), or empty when it has none.
    std::string ShortName() const;
};
