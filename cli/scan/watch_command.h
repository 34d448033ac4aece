#pragma once
// kandrel-cli watch [--every SECONDS] [--format text|json]: scans again and again and prints one
// line per change (CWatchDiff), a JSON object per line with --format json. Ctrl-C ends it with
// status 0, as does `afterScan` (called with the number of scans so far once each scan's lines
// are out) returning true; a scan that fails ends it with 1; 2 for a usage error.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

int RunWatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::function<bool(int)>& afterScan = nullptr);
