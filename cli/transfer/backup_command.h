#pragma once
// kandrel-cli backup FOLDER [DEVICE...]: saves the configuration of every named device (every
// listed device when none is named) into FOLDER, one file per device (CBackupRun). Returns 0
// when every one was saved, 1 when one was not, 2 for a usage error or an ambiguous DEVICE.
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

class CBackupCommand : public CCommand {
public:
    std::string Name() const override { return "backup"; }
    std::string Summary() const override {
        return "save the configuration of every device, or of the named ones, to FOLDER";
    }
    std::string Positionals() const override { return "FOLDER [DEVICE...]"; }
    std::string Description() const override;
    std::vector<OptionDecl> Options() const override;
    std::string Footer() const override;
    int Run(const CCliOptions& options, const CommandIo& io) const override;
};

// Parses `args` (the words after "backup") and runs the command.
int RunBackupCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     std::ostream* progress);
