// What the window says about where devices answered: the row tooltips and the IP cell's mark,
// the status line's text, and the "Search Addresses..." dialog's ranges and memory.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSettings>
#include <cstring>

#include "discovery/scan/scan_report.h"
#include "gui/qt/device_list/device_reach_marks.h"
#include "gui/qt/scan_status_line.h"
#include "gui/qt/search_addresses_dlg.h"

namespace {

// Feeds hand-built devices, scan reports and typed ranges to the GUI classes and compares the
// texts and marks that come back, with no scan run and no window shown. Device makes each table
// entry from a zeroed reply that carries the "MAC:" tag and n in byte 9, the sixth byte after the
// tag, so a different n gives a different reply even at the same address. The status line is
// composed from plain arguments, while the address dialog is driven through its edit field and
// accept(). The last test leaves its range in QSettings, which outlives the dialog.
std::unique_ptr<CDeviceInfo> Device(int n, uint32_t ip) {
    uint8_t reply[REPLY_BUFFER_SIZE] = {};
    std::memcpy(reply, "MAC:", 4);
    reply[9] = static_cast<uint8_t>(n);
    return std::make_unique<CDeviceInfo>(ip, reply, sizeof reply);
}

TEST(DeviceReachMarksTest, TooltipsNameTheInterfaceAndTheIpCellSaysWhatIsWrong) {
    CDeviceTable table;
    // In IP order: 127.0.0.2 (no interface known), .1.10, .1.20 twice, .3.5 (outside).
    table.AddDevice(Device(1, 0xC612010Au), DeviceOrigin{"eth1", 3, true});
    // Added second but expected in row 4: the rows in the cases below follow address order, not
    // the order of these calls.
    table.AddDevice(Device(2, 0xC6120305u), DeviceOrigin{"eth1", 3, false});
    table.AddDevice(Device(3, 0xC6120114u), DeviceOrigin{"eth1", 3, true});
    table.AddDevice(Device(4, 0xC6120114u), DeviceOrigin{"eth1", 3, true});
    // No origin is passed here, so row 0 has no interface to name and its tooltip must be empty.
    table.AddDevice(Device(5, 0x7F000002u));
    struct Case {
        const char* name;
        int row;
        bool icon;
        const char* warning;
    };
    const Case cases[] = {
        {"no interface known", 0, false, ""},
        {"inside, alone", 1, false, ""},
        {"sharing an address", 2, true, "Another listed device uses the same IP address."},
        {"sharing too", 3, true, "Another listed device uses the same IP address."},
        {"outside the subnet", 4, true,
         "Outside the subnet of interface eth1: its web page may not open from here."},
    };
    const int ip = CDeviceTable::kColumnIp;
    for (const Case& c : cases) {
        EXPECT_EQ(CDeviceReachMarks::Warning(table, c.row), QString::fromUtf8(c.warning)) << c.name;
        EXPECT_EQ(CDeviceReachMarks::Data(table, c.row, ip, Qt::DecorationRole).isValid(), c.icon)
            << c.name;
        // The warning icon belongs to the IP column alone; even a row with a warning shows none
        // beside its MAC.
        EXPECT_FALSE(
            CDeviceReachMarks::Data(table, c.row, CDeviceTable::kColumnMac, Qt::DecorationRole)
                .isValid())
            << c.name;
        const QString rowTip =
            CDeviceReachMarks::Data(table, c.row, CDeviceTable::kColumnMac, Qt::ToolTipRole)
                .toString();
        // toString() turns an invalid QVariant into an empty string, so row 0 passes whether the
        // tooltip is missing or merely empty.
        EXPECT_EQ(rowTip, c.row == 0 ? QString() : QStringLiteral("Interface: eth1")) << c.name;
        const QString ipTip = CDeviceReachMarks::Data(table, c.row, ip, Qt::ToolTipRole).toString();
        if (*c.warning == '\0') {
            EXPECT_EQ(ipTip, rowTip) << c.name;
        } else {
            // A warning is put in front of the interface line rather than replacing it. Only the
            // two ends are checked, so what separates them is free to change.
            EXPECT_TRUE(ipTip.startsWith(QString::fromUtf8(c.warning))) << c.name;
            EXPECT_TRUE(ipTip.endsWith(rowTip)) << c.name;
        }
    }
    // Five devices fill rows 0 to 4, so row 9 lies past the end and must give an invalid value
    // instead of reading beyond the table.
    EXPECT_FALSE(CDeviceReachMarks::Data(table, 9, ip, Qt::ToolTipRole).isValid());
    // Row 1 exists, but the marks give nothing for the display role.
    EXPECT_FALSE(CDeviceReachMarks::Data(table, 1, ip, Qt::DisplayRole).isValid());
}

TEST(ScanStatusLineTest, SaysWhatTheLastScanDid) {
    ScanReport two;
    two.interfaces = {"eth0", "wlan0"};
    two.rounds = 3;
    two.lostReplies = 12;
    ScanReport none;
    none.interfaces = {"eth0"};
    none.rounds = 1;
    // Copied from none, so it keeps eth0 and the single round; a later change to none above this
    // line also alters the swept and cut cases.
    ScanReport swept = none;
    swept.swept = true;
    swept.sweepAsked = 8382;
    swept.sweepFound = 77;
    swept.lostReplies = 1;
    // Keeps the 12 lost replies of two but drops its interfaces, which shows that an empty
    // interface list leaves out that whole part.
    ScanReport unswept = two;
    unswept.interfaces = {};
    unswept.notSwept = {"lo 127.0.0.0/8"};
    ScanReport cut = none;
    cut.limit = "scan stopped after 262144 replies";
    struct Case {
        const char* name;
        int devices;
        bool scanning;
        ScanReport report;
        std::string failure;
        QString text;
    };
    // Taken from ScanReport itself, so rewording the hint does not break the "nothing found" case.
    const QString hint = QString::fromStdString(ScanReport::NothingFoundHint());
    // The rounds never appear in a text. While scanning, the report is held back even though two
    // has lost replies. The hint needs zero devices and a report with interfaces: the same report
    // with one device goes without it, and so does an empty report.
    const Case cases[] = {
        {"scanning", 4, true, two, "", "4 devices  |  Scanning..."},
        {"lost replies", 250, false, two, "",
         "250 devices  |  Interfaces: eth0, wlan0  |  Lost replies: 12"},
        {"one device", 1, false, none, "", "1 device  |  Interfaces: eth0"},
        {"swept", 7999, false, swept, "",
         "7999 devices  |  Interfaces: eth0  |  Swept 8382 addresses: 77 found  |  Lost replies: "
         "1"},
        {"too large to sweep", 90, false, unswept, "",
         "90 devices  |  Not swept: lo 127.0.0.0/8  |  Lost replies: 12"},
        {"nothing found", 0, false, none, "", "0 devices  |  Interfaces: eth0  |  " + hint},
        {"no interface up", 0, false, ScanReport{}, "no network interface is up",
         "0 devices  |  no network interface is up"},
        {"before any scan", 0, false, ScanReport{}, "", "0 devices"},
        {"cut by a bound", 262144, false, cut, "",
         "262144 devices  |  Interfaces: eth0  |  scan stopped after 262144 replies; the list may "
         "be incomplete"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CScanStatusLine::Compose(c.devices, c.scanning, c.report, c.failure), c.text)
            << c.name;
    }
}

TEST(SearchAddressesDlgTest, ParsesRangesWithinTheLimit) {
    struct Case {
        const char* name;
        const char* text;
        size_t ranges;
    };
    // A count of 0 means the text must be refused. The last one is well formed, but a /15 spans
    // 131072 addresses, which is over the limit.
    const Case cases[] = {
        {"one subnet", "198.18.20.0/24", 1},
        {"two, comma and space", "198.18.20.0/24, 10.0.0.1-10.0.0.9", 2},
        {"blanks around", "  10.0.0.0/30  ", 1},
        {"empty", "   ", 0},
        {"malformed", "10.0.0/24", 0},
        {"too many addresses", "10.0.0.0/15", 0},
    };
    for (const Case& c : cases) {
        CScanReach reach;
        QString error;
        const bool ok =
            CSearchAddressesDlg::ParseRanges(QString::fromLatin1(c.text), &reach, &error);
        EXPECT_EQ(ok, c.ranges > 0) << c.name;
        // The ranges are counted only after success; what a refused text leaves in reach is not
        // pinned down.
        EXPECT_EQ(ok ? reach.ranges.size() : 0u, c.ranges) << c.name;
        EXPECT_EQ(error.isEmpty(), ok) << c.name;
    }
}

TEST(SearchAddressesDlgTest, RemembersTheAcceptedRangeAndRefusesABadOne) {
    {
        // The inner scope destroys this dialog before the settings are read, so the range can
        // reach the next dialog only through the store.
        CSearchAddressesDlg dlg;
        dlg.RangeEdit()->setText(QStringLiteral("10.0.0/24"));
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        dlg.RangeEdit()->setText(QStringLiteral(" 127.0.5.0/29 "));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(dlg.Reach().ranges.size(), 1u);
        // A /29 spans eight addresses but six are counted, which fits leaving out the first and
        // the last, .0 and .7.
        EXPECT_EQ(dlg.Reach().ranges.front().Count(), 6u);
    }
    // Both names must match those the dialog saves under. The stored text has lost the blanks
    // typed around it.
    EXPECT_EQ(QSettings(QStringLiteral("Quorvelin"), QStringLiteral("Kndrl"))
                  .value(QStringLiteral("SearchRange"))
                  .toString(),
              QStringLiteral("127.0.5.0/29"));
    CSearchAddressesDlg next;
    EXPECT_EQ(next.RangeEdit()->text(), QStringLiteral("127.0.5.0/29"));
}

}  // namespace
