/*
 * Writes a device table as aligned text, CSV or JSON. Print leaves CSV and JSON to CListExport and
 * gives the table to PrintTable, which goes over the cells twice: once for the column widths, then
 * to print the headings and rows padded to them.
 */
#include "cli/list_printer.h"

#include <algorithm>
#include <vector>

#include "cli/terminal_text.h"
#include "discovery/list_export.h"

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
    // Only the table goes to a terminal; CSV and JSON keep the device's bytes.
    auto safeCell = [&](int row, int column) {
        return CTerminalText::Safe(table.CellText(row, column));
    };
    std::vector<size_t> widths;
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
        size_t width = std::string(CDeviceTable::ColumnHeading(column)).size();
        for (int row = 0; row < table.RowCount(); ++row) {
            // Measures the escaped text, since one control byte grows to four characters. Both
            // passes must use safeCell: a printed cell longer than its width would make the
            // unsigned padding below wrap to a huge count.
            width = std::max(width, safeCell(row, column).size());
        }
        widths.push_back(width);
    }
    auto printLine = [&](auto cellOf) {
        std::string line;
        for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
            const std::string cell = cellOf(column);
            line += cell;
            if (column + 1 < CDeviceTable::kColumnCount) {
                // Two spaces part the columns: a cell of 4 characters in a column 9 wide gets 7.
                // The last column needs no padding.
                line += std::string(widths[static_cast<size_t>(column)] - cell.size() + 2, ' ');
            }
        }
        // Drops the padding left before empty last cells. On a line of spaces only, npos + 1 is 0
        // and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };
    printLine([](int column) { return std::string(CDeviceTable::ColumnHeading(column)); });
    for (int row = 0; row < table.RowCount(); ++row) {
        printLine([&](int column) { return safeCell(row, column); });
    }
}
