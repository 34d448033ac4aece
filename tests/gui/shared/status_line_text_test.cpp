// The status line's text after each kind of scan.
#include <gtest/gtest.h>

#include "gui/shared/status_line_text.h"

namespace {

TEST(StatusLineTextTest, SaysWhatTheLastScanDid) {
    ScanReport two;
    two.interfaces = {"eth0", "wlan0"};
    two.rounds = 3;
    two.lostReplies = 12;
    ScanReport none;
    none.interfaces = {"eth0"};
    none.rounds = 1;
    ScanReport unknown = none;  // a system that keeps no drop count
    unknown.lostRepliesKnown = false;
    ScanReport unknownBeforeScan;
    unknownBeforeScan.lostRepliesKnown = false;
    struct Case {
        const char* name;
        int devices;
        bool scanning;
        ScanReport report;
        std::string failure;
        std::string text;
    };
    const std::string hint = ScanReport::NothingFoundHint();
    const Case cases[] = {
        {"scanning", 4, true, two, "", "4 devices  |  Scanning..."},
        {"lost replies", 250, false, two, "",
         "250 devices  |  Interfaces: eth0, wlan0  |  Lost replies: 12"},
        {"one device", 1, false, none, "", "1 device  |  Interfaces: eth0"},
        {"nothing found", 0, false, none, "", "0 devices  |  Interfaces: eth0  |  " + hint},
        {"no interface up", 0, false, ScanReport{}, "no network interface is up",
         "0 devices  |  no network interface is up"},
        {"before any scan", 0, false, ScanReport{}, "", "0 devices"},
        {"drops cannot be counted", 3, false, unknown, "",
         "3 devices  |  Interfaces: eth0  |  Lost replies: cannot be known on this system"},
        {"no scan yet on such a system", 0, false, unknownBeforeScan, "", "0 devices"},
        {"scanning on such a system", 2, true, unknown, "", "2 devices  |  Scanning..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CStatusLineText::Compose(c.devices, c.scanning, c.report, c.failure), c.text)
            << c.name;
    }
}

}  // namespace
