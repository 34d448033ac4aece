// The checklist of the window's runs over many devices: which listed devices it offers, and
// which rows a version pattern ticks.
#include <gtest/gtest.h>

#include "gui/shared/fleet_checklist.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Two devices of the kind that takes transfers (fourth MAC byte 0x04) and one of another kind.
void AddThreeDevices(CDeviceTable& table) {
    TestDevice a{.ip = Ip(10, 0, 0, 1), .mac = Mac(1, 0x04), .version = "T3300 V2.1"};
    // Same version as the first device but a fourth MAC byte of 0, so only its kind can keep it
    // off the checklist.
    TestDevice b{.ip = Ip(10, 0, 0, 2), .mac = Mac(2), .version = "T3300 V2.1"};
    TestDevice c{.ip = Ip(10, 0, 0, 3), .mac = Mac(3, 0x04), .version = "T3300 V3.0"};
    table.AddDevice(a.Make());
    table.AddDevice(b.Make());
    table.AddDevice(c.Make());
}

// Of the three devices, the second is left out and the other two keep their order.
TEST(FleetChecklistTest, OffersOnlyDevicesThatTakeTransfersInListOrder) {
    CDeviceTable table;
    AddThreeDevices(table);
    const auto rows = CFleetChecklist::Rows(table, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].device.GetMacText(), "02:00:00:04:00:01");
    EXPECT_EQ(rows[1].device.GetMacText(), "02:00:00:04:00:03");
    // The second argument of Rows is the tick that the rows start with.
    EXPECT_TRUE(rows[0].checked);
    EXPECT_FALSE(CFleetChecklist::Rows(table, false)[1].checked);
    const auto cells = CFleetChecklist::Cells(rows[1].device);
    EXPECT_EQ(cells[0], "02:00:00:04:00:03");
    EXPECT_EQ(cells[1], "10.0.0.3");
    EXPECT_EQ(cells[2], "T3300 V3.0");
}

// Each ticked list has two entries, for the V2.1 and the V3.0 device, since the device of another
// kind has no row. "T3300 V2.*" thus ticks the first and returns 1.
TEST(FleetChecklistTest, PatternTicksTheRowsWhoseVersionMatches) {
    struct Case {
        const char* pattern;
        std::vector<bool> ticked;
    };
    const Case cases[] = {
        {"T3300 V2.*", {true, false}},    {"T3300 V?.?", {true, true}},
        {"T3300 V3.0", {false, true}},    {"t3300*", {false, false}},  // case counts
        {"T3300 V2", {false, false}},                            // the whole version must match
        {"T3300 V[3-9]*", {false, true}}, {"", {false, false}},  // no pattern, nothing ticked
    };
    CDeviceTable table;
    AddThreeDevices(table);
    for (const Case& c : cases) {
        // Fresh rows for each case, all ticked at the start. An expected false therefore proves
        // that a pattern also clears the rows it does not match, and that an empty pattern clears
        // them all.
        auto rows = CFleetChecklist::Rows(table, true);
        const int count = CFleetChecklist::TickByVersion(c.pattern, &rows);
        std::vector<bool> ticked;
        int expected = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            ticked.push_back(rows[i].checked);
            // A bool adds 0 or 1, so the sum is the number of ticked rows that TickByVersion must
            // return.
            expected += c.ticked[i];
        }
        EXPECT_EQ(ticked, c.ticked) << c.pattern;
        EXPECT_EQ(count, expected) << c.pattern;
    }
}

// Nothing ticked gives an empty result, which a caller has to expect.
TEST(FleetChecklistTest, CheckedKeepsTheRowsOrder) {
    CDeviceTable table;
    AddThreeDevices(table);
    auto rows = CFleetChecklist::Rows(table, false);
    EXPECT_TRUE(CFleetChecklist::Checked(rows).empty());
    // Ticked from the bottom up, so a result in the order of ticking would fail.
    rows[1].checked = true;
    rows[0].checked = true;
    const auto devices = CFleetChecklist::Checked(rows);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].GetMacText(), "02:00:00:04:00:01");
    EXPECT_EQ(devices[1].GetMacText(), "02:00:00:04:00:03");
}

}  // namespace
