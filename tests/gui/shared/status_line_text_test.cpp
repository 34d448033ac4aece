// The status line's text after each kind of scan.
#include <gtest/gtest.h>

#include "gui/shared/status_line_text.h"
#include "platform/endpoints.h"

namespace {

// Each row hands Compose a device count, the scanning flag, a report and a failure text, and
// compares the whole line, so the order of the parts and the separators between them are fixed
// too.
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
    ScanReport swept = none;  // a sweep of the subnets after lost replies
    swept.swept = true;
    swept.sweepAsked = 8382;
    swept.sweepFound = 77;
    swept.notSwept = {"lo 127.0.0.0/8"};
    ScanReport cut = unknown;  // a bound ended the scan on a system that cannot count drops
    cut.limit = "scan stopped after 3 replies";
    // Differs from the unknown report in having no interfaces and no rounds set. The note that
    // drops cannot be counted must wait for a scan, so this one yields the bare "0 devices".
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
    // Taken from the function instead of spelled out, so these rows follow the hint's wording; the
    // next test checks the ports it names.
    const std::string hint = ScanReport::NothingFoundHint();
    // While a scan runs, the line ends after "Scanning...": the first row passes two interfaces
    // and 12 lost replies, and neither shows. Only a count of 1 takes the singular "device"; 0
    // takes the plural.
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
        {"swept", 80, false, swept, "",
         "80 devices  |  Interfaces: eth0  |  Swept 8382 addresses: 77 found  |  Not swept: lo "
         "127.0.0.0/8"},
        {"cut by a bound", 3, false, cut, "",
         "3 devices  |  Interfaces: eth0  |  Lost replies: cannot be known on this system  |  scan "
         "stopped after 3 replies; the list may be incomplete"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CStatusLineText::Compose(c.devices, c.scanning, c.report, c.failure), c.text)
            << c.name;
    }
}

TEST(StatusLineTextTest, NothingFoundHintNamesThePortsInUse) {
    struct Case {
        const char* name;
        uint16_t devicePort;
        uint16_t localPort;
        const char* asked;    // the port the requests went to
        const char* replies;  // where the replies are let through
    };
    // The comma or full stop after each number ends it, so a longer number such as 15320 could not
    // pass for 1532. Local port 0 leaves the choice of port to the system, so the hint has no
    // number to give and speaks of "this tool's port".
    const Case cases[] = {
        {"the devices' default", 1532, 1532, "listen on UDP port 1532,",
         "replies to UDP port 1532."},
        {"--port and --local-port", 40000, 40001, "listen on UDP port 40000,",
         "replies to UDP port 40001."},
        {"--local-port 0", 40000, 0, "listen on UDP port 40000,", "replies to this tool's port."},
    };
    for (const Case& c : cases) {
        const std::string hint = ScanReport::NothingFoundHint(c.devicePort, c.localPort);
        EXPECT_NE(hint.find(c.asked), std::string::npos) << c.name << ": " << hint;
        EXPECT_NE(hint.find(c.replies), std::string::npos) << c.name << ": " << hint;
    }
    // The status line uses the endpoints this process was started with.
    const platform::CEndpoints saved = platform::g_endpoints;
    // Two different ports, so that mixing them up would show.
    platform::g_endpoints.devicePort = 40000;
    platform::g_endpoints.localPort = 40001;
    ScanReport none;
    // A round on record is enough to bring up the hint; a report left at its defaults gives only
    // the device count.
    none.rounds = 1;
    const std::string line = CStatusLineText::Compose(0, false, none, "");
    // Put back before the check, because the endpoints are shared by the whole process. The
    // expected text passes its ports explicitly and does not need the changed values.
    platform::g_endpoints = saved;
    EXPECT_EQ(line, "0 devices  |  " + ScanReport::NothingFoundHint(40000, 40001));
}

TEST(StatusLineTextTest, NoteFollowsTheLine) {
    EXPECT_EQ(CStatusLineText::WithNote("2 devices", "Show is off: no row selected"),
              "2 devices  |  Show is off: no row selected");
    // An empty note must not leave a trailing separator.
    EXPECT_EQ(CStatusLineText::WithNote("2 devices", ""), "2 devices");
}

}  // namespace
