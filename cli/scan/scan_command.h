#pragma once
// kandrel-cli scan [--format table|csv|json]: one scan, then the list as the window shows it.
// Returns 0 on success, 1 when the scan's socket failed, 2 for a usage error.
#include <ostream>
#include <string>
#include <vector>

// `progress` (a terminal, or null) shows how far a --range search has come.
int RunScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   std::ostream* progress = nullptr);
