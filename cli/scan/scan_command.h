#pragma once
// kandrel-cli scan [-f table|csv|json] [-o FILE]: one scan, then the list as the window shows it.
// Returns 0 on success, 1 when the scan's socket failed, 2 for a usage error.
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

class CScanCommand : public CCommand {
public:
    std::string Name() const override { return "scan"; }
    std::string Summary() const override {
        return "list the devices that answer a discovery request";
    }
    std::string Description() const override;
    std::vector<OptionDecl> Options() const override;
    std::string Footer() const override;
    int Run(const CCliOptions& options, const CommandIo& io) const override;
};

// Parses `args` (the words after "scan") and runs the command. `progress` (a terminal, or null)
// shows how far a --range search has come.
int RunScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   std::ostream* progress = nullptr);
