// What Copy puts on the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "discovery/model/device_table.h"
#include "gui/shared/list_copy_text.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Three devices, listed in IP order: 10.0.0.1, 10.0.0.2, 10.0.0.3.
void AddThreeDevices(CDeviceTable& table) {
    table.SetupColumns();
    // Added as 3, 1, 2, so the listed order has to come from the table and not from the order of
    // adding.
    for (int i : {3, 1, 2}) {
        TestDevice device;
        device.ip = Ip(10, 0, 0, i);
        device.mac = Mac(static_cast<uint8_t>(i));
        device.dhcpName = "cam" + std::to_string(i);
        table.AddDevice(device.Make());
    }
}

// Splits the text at line ends and leaves them out of the lines. After the loop, start lies just
// behind the last line end, so it equals the size only when nothing follows. EXPECT is used
// because ASSERT cannot stand in a function that returns a value.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the text ends with a line end";
    return lines;
}

// The expected line for one row: its cells with a tab between them and none at the end.
std::string Row(const CDeviceTable& table, int row) {
    std::string line;
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column)
        line += (column == 0 ? "" : "\t") + table.CellText(row, column);
    return line;
}

// An empty selection copies all rows, {2, 0} is put in list order, {1, 1, 2} copies row 1 once,
// and {7, -1}, which names no existing row, counts as an empty selection.
TEST(ListCopyTextTest, HeadingsThenTheSelectedRowsInListOrder) {
    CDeviceTable table;
    AddThreeDevices(table);
    struct Case {
        std::vector<int> selected;
        std::vector<int> copied;
    } cases[] = {
        {{}, {0, 1, 2}}, {{2, 0}, {0, 2}}, {{1}, {1}}, {{1, 1, 2}, {1, 2}}, {{7, -1}, {0, 1, 2}}};
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Lines(CListCopyText::Compose(table, c.selected));
        // One line more than the copied rows, for the headings. The loop below indexes the lines,
        // so a wrong count has to stop the test here.
        ASSERT_EQ(lines.size(), c.copied.size() + 1);
        EXPECT_EQ(lines[0].rfind("No.\tMac Address\tIp Address\t", 0), 0u) << lines[0];
        for (size_t i = 0; i < c.copied.size(); ++i)
            EXPECT_EQ(lines[i + 1], Row(table, c.copied[i])) << "line " << i + 1;
    }
    // The rows' own texts: number, MAC, address and name of the second device.
    EXPECT_EQ(Lines(CListCopyText::Compose(table, {1}))[1].rfind(
                  "2.\t02:00:00:00:00:02\t10.0.0.2\tcam2", 0),
              0u);
}

// Row 0 is selected although it does not exist, as with a selection left over from a list since
// cleared. With n columns the headings hold n - 1 tabs.
TEST(ListCopyTextTest, AnEmptyListGivesTheHeadingsAlone) {
    CDeviceTable table;
    table.SetupColumns();
    const std::vector<std::string> lines = Lines(CListCopyText::Compose(table, {0}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '\t'), CDeviceTable::kColumnCount - 1);
}

}  // namespace
