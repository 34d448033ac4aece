#pragma once
// One kandrel-cli command: its name, a line of summary, its declared options (the endpoint
// options come with every command) and Run, which gets them parsed. Execute parses the words
// after the command's name, answers --help with the help made from the declarations, reports a
// usage error in one line (exit status 2), and otherwise runs the command.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "options/option_decl.h"

class CCliOptions;

// Where a command reads and writes. `in` is read by the commands that take a password;
// `progress` is where transfers draw progress lines (null: none).
struct CommandIo {
    std::ostream& out;
    std::ostream& err;
    std::istream* in = nullptr;
    bool inIsTerminal = false;
    std::ostream* progress = nullptr;
};

class CCommand {
public:
    virtual ~CCommand() = default;

    virtual std::string Name() const = 0;
    virtual std::string Summary() const = 0;
    // The words for the command's arguments in its usage line ("DEVICE FILE"); empty for none.
    virtual std::string Positionals() const { return {}; }
    // The paragraph under the usage line; the summary when there is nothing more to say.
    virtual std::string Description() const { return Summary(); }
    // The command's own options; the endpoint options are added to them.
    virtual std::vector<OptionDecl> Options() const = 0;
    // The text after the options (exit statuses, notes).
    virtual std::string Footer() const { return {}; }
    virtual int Run(const CCliOptions& options, const CommandIo& io) const = 0;

    int Execute(const std::vector<std::string>& args, const CommandIo& io) const;
    // "kandrel-cli NAME: ", the start of every line the command writes on the error stream.
    std::string Prefix() const { return "kandrel-cli " + Name() + ": "; }
};
