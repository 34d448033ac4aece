#include "cli/list_printer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/terminal_text.h"
#include "discovery/address_text.h"

namespace {

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The device's time as ISO 8601 UTC, none when the device sent no time (the list shows nothing).
std::optional<std::string> IsoTime(const CDeviceInfo& device) {
    if (device.GetTimeText().empty()) return std::nullopt;
    using namespace std::chrono;
    const sys_seconds when{seconds{device.GetTime()}};
    const auto day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss clock{when - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return std::string(text);
}

// The columns for machines after the shown ones: address in dots, ISO time, status number.
const char* const kMachineHeadings[] = {"ip_value", "time_iso", "status_code"};

std::vector<std::string> MachineCells(const CDeviceInfo& device) {
    return {DottedAddress(device.GetIp()), IsoTime(device).value_or(""),
            std::to_string(device.GetStatus())};
}

}  // namespace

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
            PrintCsv(table, out);
            break;
        case Format::Json:
            PrintJson(table, out);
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
                line += std::string(widths[static_cast<size_t>(column)] - cell.size() + 2, ' ');
            }
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };
    printLine([](int column) { return std::string(CDeviceTable::ColumnHeading(column)); });
    for (int row = 0; row < table.RowCount(); ++row) {
        printLine([&](int column) { return safeCell(row, column); });
    }
}

void CListPrinter::PrintCsv(const CDeviceTable& table, std::ostream& out) {
    auto printRecord = [&](auto cellOf, const std::vector<std::string>& more) {
        for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
            if (column > 0) out << ',';
            out << CsvField(cellOf(column));
        }
        for (const std::string& cell : more) out << ',' << CsvField(cell);
        out << "\r\n";
    };
    printRecord([](int column) { return std::string(CDeviceTable::ColumnHeading(column)); },
                {std::begin(kMachineHeadings), std::end(kMachineHeadings)});
    for (int row = 0; row < table.RowCount(); ++row) {
        printRecord([&](int column) { return table.CellText(row, column); },
                    MachineCells(*table.Device(row)));
    }
}

void CListPrinter::PrintJson(const CDeviceTable& table, std::ostream& out) {
    nlohmann::json rows = nlohmann::json::array();
    for (int row = 0; row < table.RowCount(); ++row) {
        const CDeviceInfo* device = table.Device(row);
        const auto isoTime = IsoTime(*device);
        rows.push_back({
            {"no", row + 1},
            {"mac", table.CellText(row, CDeviceTable::kColumnMac)},
            {"ip", table.CellText(row, CDeviceTable::kColumnIp)},
            {"dhcp_name", table.CellText(row, CDeviceTable::kColumnDhcpName)},
            {"netmask", table.CellText(row, CDeviceTable::kColumnNetmask)},
            {"gateway", table.CellText(row, CDeviceTable::kColumnGateway)},
            {"version", table.CellText(row, CDeviceTable::kColumnVersion)},
            {"time", table.CellText(row, CDeviceTable::kColumnTime)},
            {"address", DottedAddress(device->GetIp())},
            {"status", CDeviceInfo::StatusWord(device->GetStatus())},
            {"ip_value", DottedAddress(device->GetIp())},
            {"time_iso", isoTime ? nlohmann::json(*isoTime) : nlohmann::json(nullptr)},
            {"status_code", device->GetStatus()},
        });
    }
    // Device texts are raw bytes: anything that is not UTF-8 becomes U+FFFD, never an abort.
    out << rows.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}
