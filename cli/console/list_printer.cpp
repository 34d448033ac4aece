/*
 * Turns a device table into text on a stream, as an aligned table, CSV or JSON. Print is the
 * entry: it hands the table form to PrintTable, which escapes each cell, and takes CSV and JSON
 * from CListExport, escaping those only when the stream is a terminal. ParseFormat leaves the
 * caller's format unchanged when it returns false.
 */
#include "cli/console/list_printer.h"

#include <numeric>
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
        case Format::Json: {
            const auto exported =
                format == Format::Csv ? CListExport::Format::Csv : CListExport::Format::Json;
            if (!CTerminalText::IsTerminal(out)) {
                CListExport::Write(table, exported, out);  // a file or pipe: the device's bytes
                break;
            }
            // Text wants the rows to export as a list, so it gets 0 to RowCount() - 1, the whole
            // table in its present order.
            std::vector<int> rows(static_cast<size_t>(table.RowCount()));
            std::iota(rows.begin(), rows.end(), 0);
            // SafeLines and not Safe, which would also escape the line ends between records and
            // run the output together.
            out << CTerminalText::SafeLines(CListExport::Text(table, rows, exported));
            break;
        }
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
        // The table is for a person: always escaped. CSV and JSON are, only on a terminal.
        std::vector<std::string> cells;
        for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
            cells.push_back(CTerminalText::Safe(table.CellText(row, column)));
        }
        text.AddRow(std::move(cells));
    }
    text.Print(out);
}
