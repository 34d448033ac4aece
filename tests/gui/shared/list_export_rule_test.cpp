// What Export List... offers and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "discovery/model/device_table.h"
#include "gui/shared/column_width_rule.h"
#include "gui/shared/list_export_rule.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Only the last extension counts, in any case of letters. "a.json.csv" is CSV, and "json" without
// a dot is a plain name, so it falls back to CSV like an empty one.
TEST(ListExportRuleTest, TheNameChoosesTheFormat) {
    const std::pair<const char*, CListExport::Format> cases[] = {
        {"list.json", CListExport::Format::Json},
        {"LIST.JSON", CListExport::Format::Json},
        {"list.csv", CListExport::Format::Csv},
        {"list", CListExport::Format::Csv},
        {"json", CListExport::Format::Csv},
        {"a.json.csv", CListExport::Format::Csv},
        {"", CListExport::Format::Csv}};
    for (const auto& [path, format] : cases)
        EXPECT_EQ(CListExportRule::FormatOf(path), format) << path;
    ASSERT_EQ(CListExportRule::Filters().size(), 2u);
    EXPECT_EQ(CListExportRule::Filters()[0].second, "*.csv");
    EXPECT_EQ(CListExportRule::Filters()[1].second, "*.json");
}

TEST(ListExportRuleTest, WritesTheChosenRowsAndSaysWhyAWriteFailed) {
    CDeviceTable table;
    TestDevice a;
    a.ip = Ip(10, 0, 0, 1);
    TestDevice b;
    b.ip = Ip(10, 0, 0, 2);
    b.mac = Mac(2);
    table.AddDevice(a.Make());
    table.AddDevice(b.Make());
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "kandrel-export-rule-test";
    std::filesystem::create_directories(dir);
    // The upper-case extension carries the format rule through to the written file, which must be
    // JSON.
    const std::string path = (dir / "list.JSON").string();
    std::string error;
    ASSERT_TRUE(CListExportRule::Write(path, table, {1}, &error)) << error;
    // Binary mode keeps line ends as they were written, so the comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses make this a variable; without them the line could be read as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, CListExport::Text(table, {1}, CListExport::Format::Json));
    EXPECT_NE(text.find("10.0.0.2"), std::string::npos);
    EXPECT_EQ(text.find("10.0.0.1\""), std::string::npos);
    // Closed before the clean-up, because Windows does not remove a file that is still open and
    // remove_all would then throw.
    in.close();
    // The folder "missing" is never created, so the file cannot be opened and the error must be
    // filled in.
    EXPECT_FALSE(CListExportRule::Write((dir / "missing" / "x.csv").string(), table, {0}, &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

// Fitted returns the larger of the two widths: 80 and 120 give 120, 80 and 40 keep 80.
TEST(ColumnWidthRuleTest, WidensNeverNarrowsAndClearKeepsTheNumber) {
    EXPECT_EQ(CColumnWidthRule::Fitted(80, 120), 120);
    EXPECT_EQ(CColumnWidthRule::Fitted(80, 40), 80);
    EXPECT_FALSE(CColumnWidthRule::ResetsOnClear(CDeviceTable::kColumnNumber));
    for (int column = 1; column < CDeviceTable::kColumnCount; ++column) {
        EXPECT_TRUE(CColumnWidthRule::ResetsOnClear(column));
        EXPECT_GT(CColumnWidthRule::InitialWidth(column), 0);
    }
    // Every text column is fitted once per added row, the number never.
    std::vector<int> fitted(CColumnWidthRule::kFittedOnAdd.begin(),
                            CColumnWidthRule::kFittedOnAdd.end());
    // Sorted first, so the order of fitting is free, but a missing or repeated column still fails.
    std::sort(fitted.begin(), fitted.end());
    EXPECT_EQ(fitted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
