#include "cli/console/list_printer.h"

#include <vector>

#include "cli/console/column_table.h"
#include "cli/console/terminal_text.h"
#include "discovery/model/list_export.h"

bool CListPrinter::ParseFormat(const std::string& text, Format* format) {
    if (text == "table") {
        *format = Format::Table;
    } else if (text == "csv") {
        *format = Format::Csv;
    } else if (text == "json") {
        *format = Format::Json;
    } else {
        return false;
    }
    return true;
}

void CListPrinter::Print(const CDeviceTable& table, Format format, std::ostream& out) {
    switch (format) {
        case Format::Table:
            PrintTable(table, out);
            break;
        case Format::Csv:
            CListExport::Write(table, CListExport::Format::Csv, out);
            break;
        case Format::Json:
            CListExport::Write(table, CListExport::Format::Json, out);
            break;
    }
    out.flush();
}

void CListPrinter::PrintTable(const CDeviceTable& table, std::ostream& out) {
    std::vector<std::string> headings;
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
        headings.emplace_back(CDeviceTable::ColumnHeading(column));
    }
    CColumnTable text(headings);
    for (int row = 0; row < table.RowCount(); ++row) {
        // Only the table goes to a terminal; CSV and JSON keep the device's bytes.
        std::vector<std::string> cells;
        for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
            cells.push_back(CTerminalText::Safe(table.CellText(row, column)));
        }
        text.AddRow(std::move(cells));
    }
    text.Print(out);
}
