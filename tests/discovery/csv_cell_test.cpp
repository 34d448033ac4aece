// CSV cells: quoting as RFC 4180 has it, and a leading apostrophe for every cell that a
// spreadsheet would take as a formula, also in the list export that both front ends write.
#include "discovery/model/csv_cell.h"

#include <gtest/gtest.h>

#include <memory>

#include "discovery/model/device_table.h"
#include "discovery/model/list_export.h"
#include "tests/support/reply_builder.h"

namespace {

struct CellRow {
    const char* name;
    std::string value;
    std::string cell;
};

TEST(CsvCellTest, QuotesAndNeutralisesFormulas) {
    const CellRow rows[] = {
        {"plain", "cam1", "cam1"},
        {"empty", "", ""},
        {"comma", "a,b", "\"a,b\""},
        {"quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line end", "a\nb", "\"a\nb\""},
        {"equals", "=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"command", "=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"plus", "+1+1", "'+1+1"},
        {"minus", "-2+3", "'-2+3"},
        {"at", "@SUM(A1)", "'@SUM(A1)"},
        {"tab", "\t=1", "'\t=1"},
        {"carriage return", "\r=1", "\"'\r=1\""},
        {"formula later in the cell", "cam=1", "cam=1"},
        {"apostrophe already", "'=1", "'=1"},
    };
    for (const CellRow& row : rows) {
        EXPECT_EQ(CCsvCell::Text(row.value), row.cell) << row.name;
    }
}

TEST(CsvCellTest, ExportedDeviceNameCannotStartAFormula) {
    CDeviceTable table;
    table.SetupColumns();
    const auto reply = ReplyBuilder()
                           .Mac({2, 0, 0, 0, 0, 1})
                           .Version("@V1")
                           .Status("0")
                           .DhcpName("=cmd|'/C calc'!A0")
                           .Time("60")
                           .Buffer();
    table.AddDevice(std::make_unique<CDeviceInfo>(0x0A000001u, reply.data(), 210));
    const std::string csv = CListExport::Text(table, {0}, CListExport::Format::Csv);
    EXPECT_NE(csv.find(",'=cmd|'/C calc'!A0,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",'@V1,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find(",=cmd"), std::string::npos) << csv;
    // JSON keeps the device's text as it is: no spreadsheet reads it as a formula.
    const std::string json = CListExport::Text(table, {0}, CListExport::Format::Json);
    EXPECT_NE(json.find("\"dhcp_name\": \"=cmd|'/C calc'!A0\""), std::string::npos) << json;
}

}  // namespace
