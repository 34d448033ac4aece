#pragma once
// The text of the main window's status line: how many devices are listed, whether a scan runs,
// and after a scan the interfaces it used, the sweep of the subnets that lost replies, the replies
// it lost (or that it cannot know), the bound that cut it, the reason a scan failed or the hint
// when nothing answered. Parts are joined by "  |  ".
#include <string>

#include "discovery/scan/scan_report.h"

class CStatusLineText {
public:
    static std::string Compose(int devices, bool scanning, const ScanReport& report,
                               const std::string& failure);
    // The line with a passing note (a disabled button's reason) after it.
    static std::string WithNote(const std::string& line, const std::string& note);
};
