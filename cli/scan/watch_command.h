#pragma once
// kandrel-cli watch [--every SECONDS] [--format text|json]: scans again and again and prints one
// line per change (CWatchDiff), a JSON object per line with --format json. Ctrl-C ends it with
// status 0, as does `afterScan` (called with the number of scans so far once each scan's lines
// are out) returning true; a scan that fails ends it with 1; 2 for a usage error.
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"

class CWatchCommand : public CCommand {
public:
    explicit CWatchCommand(std::function<bool(int)> afterScan = nullptr)
        : m_afterScan(std::move(afterScan)) {}

    std::string Name() const override { return "watch"; }
    std::string Summary() const override {
        return "scan again and again and print each change (Ctrl-C ends it)";
    }
    std::string Description() const override;
    std::vector<OptionDecl> Options() const override;
    std::string Footer() const override;
    int Run(const CCliOptions& options, const CommandIo& io) const override;

private:
    std::function<bool(int)> m_afterScan;
};

// Parses `args` (the words after "watch") and runs the command.
int RunWatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::function<bool(int)>& afterScan = nullptr);
