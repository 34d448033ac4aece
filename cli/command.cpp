/*
 * Parses a command's words and goes on to its Run only on a negative status; zero or more is
 * already the exit status.
 */
#include "cli/command.h"

#include "cli/cli_options.h"

int CCommand::Execute(const std::vector<std::string>& args, const CommandIo& io) const {
    CCliOptions options("kandrel-cli " + Name(), Positionals(), Description(), Options(), Footer());
    if (const int status = options.ParseCommand(args, Prefix(), io.out, io.err); status >= 0) {
        return status;
    }
    return Run(options, io);
}
