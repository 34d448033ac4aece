#pragma once
// kandrel-cli assign: gives many devices new network settings in one run, either consecutive
// addresses from --first-ip for the devices named by --mac (in that order) or listed as
// "<UNCONFIGURED>" (in MAC order), or the settings of a CSV file (--from). One password from
// `in` serves every device. A plain scan comes first; the plan is printed and checked as a
// whole, then each device is configured in turn and checked by the scan that follows.
// Returns 0 when every device of the plan took its settings, 1 when any did not (not found,
// "Wrong Password", no reply, another address) or no device was listed as "<UNCONFIGURED>",
// 2 for a usage error, an unreadable password or plan file, or a refused plan.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

class CAssignCommand : public CCommand {
public:
    std::string Name() const override { return "assign"; }
    std::string Summary() const override {
        return "give many devices consecutive addresses, or those of a CSV file";
    }
    std::string Description() const override;
    std::vector<OptionDecl> Options() const override;
    std::string Footer() const override;
    // Reads the password from `io.in`.
    int Run(const CCliOptions& options, const CommandIo& io) const override;
};

// Parses `args` (the words after "assign") and runs the command.
int RunAssignCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                     std::ostream& out, std::ostream& err);
