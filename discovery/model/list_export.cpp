/*
 * Writes chosen rows of the device table as CSV or JSON. The public calls meet in the Write that
 * takes row indexes, which picks the format and flushes the stream. Both formats take the shown
 * texts from the table and add the dotted address, ISO time, status number and reply origin from
 * the record and its row. Row numbers follow the output order, not the table's.
 */
#include "discovery/model/list_export.h"

#include <chrono>
#include <cstdio>
#include <numeric>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "discovery/model/csv_cell.h"
#include "platform/address_text.h"

namespace {

// The device's time as ISO 8601 UTC, none when the device sent no time (the list shows nothing).
std::optional<std::string> IsoTime(const CDeviceInfo& device) {
    // The missing value becomes an empty cell in CSV and null in JSON.
    if (device.GetTimeText().empty()) return std::nullopt;
    using namespace std::chrono;
    const sys_seconds when{seconds{device.GetTime()}};
    // floor rounds down even before 1970, so the time of day left over is never negative. For
    // 90061 seconds the day is 1 and 3661 seconds remain, giving 1970-01-02T01:01:01Z.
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

// Where each device answered, last: its interface, inside that subnet, address shared.
const char* const kOriginHeadings[] = {"interface", "in_subnet", "ip_conflict"};

// The key of a shown column, from the list's column descriptors.
std::string Key(int column) { return CDeviceTable::Describe(column).key; }

// The order must match kMachineHeadings, because CSV cells are tied to their headings by position
// alone.
std::vector<std::string> MachineCells(const CDeviceInfo& device) {
    return {DottedAddress(device.GetIp()), IsoTime(device).value_or(""),
            std::to_string(device.GetStatus())};
}

}  // namespace

// Builds the index list 0, 1, 2 and so on, so the whole table takes the same path as a selection.
void CListExport::Write(const CDeviceTable& table, Format format, std::ostream& out) {
    std::vector<int> rows(static_cast<size_t>(table.RowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    Write(table, rows, format, out);
}

void CListExport::Write(const CDeviceTable& table, const std::vector<int>& rows, Format format,
                        std::ostream& out) {
    if (format == Format::Csv)
        WriteCsv(table, rows, out);
    else
        WriteJson(table, rows, out);
    out.flush();
}

// Goes through Write, so the string holds the same characters a stream would get.
std::string CListExport::Text(const CDeviceTable& table, const std::vector<int>& rows,
                              Format format) {
    std::ostringstream text;
    Write(table, rows, format, text);
    return text.str();
}

void CListExport::WriteCsv(const CDeviceTable& table, const std::vector<int>& rows,
                           std::ostream& out) {
    // Header and rows share this lambda, so both have the eight shown columns followed by `more`.
    // `cellOf` maps a column index to its text, and every cell passes through CCsvCell before a
    // comma or line end is added.
    auto printRecord = [&](auto cellOf, const std::vector<std::string>& more) {
        for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
            if (column > 0) out << ',';
            out << CCsvCell::Text(cellOf(column));
        }
        for (const std::string& cell : more) out << ',' << CCsvCell::Text(cell);
        // RFC 4180 ends records with CR LF; a stream opened in text mode on Windows would expand
        // the LF again.
        out << "\r\n";
    };
    // Machine headings come before origin headings, the same order in which `more` is filled for
    // each row below.
    std::vector<std::string> headings(std::begin(kMachineHeadings), std::end(kMachineHeadings));
    headings.insert(headings.end(), std::begin(kOriginHeadings), std::end(kOriginHeadings));
    printRecord([](int column) { return std::string(CDeviceTable::ColumnHeading(column)); },
                headings);
    for (size_t place = 0; place < rows.size(); ++place) {
        const int row = rows[place];
        // `rows` must hold only valid row indexes, since the record is dereferenced directly.
        std::vector<std::string> more = MachineCells(*table.Device(row));
        const DeviceOrigin& origin = table.Origin(row);
        more.insert(more.end(), {origin.interfaceName, origin.inSubnet ? "true" : "false",
                                 table.HasIpConflict(row) ? "true" : "false"});
        printRecord(
            [&](int column) {
                // The number comes from the place in the output: rows {4, 1} print "1." and "2.",
                // where the table's own cells would say "5." and "2.".
                return column == CDeviceTable::kColumnNumber ? std::to_string(place + 1) + "."
                                                             : table.CellText(row, column);
            },
            more);
    }
}

// Starting from an explicit array makes an empty selection print [] instead of null, and
// ordered_json keeps the keys in insertion order.
void CListExport::WriteJson(const CDeviceTable& table, const std::vector<int>& rows,
                            std::ostream& out) {
    // Keys in the order they have always been printed (alphabetical), then where each device
    // answered.
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (size_t place = 0; place < rows.size(); ++place) {
        const int row = rows[place];
        const CDeviceInfo* device = table.Device(row);
        const auto isoTime = IsoTime(*device);
        const DeviceOrigin& origin = table.Origin(row);
        // Each inner pair begins with a string, so the library builds an object from the list. The
        // row number, status code and two flags stay JSON numbers and booleans, unlike their CSV
        // text.
        objects.push_back({
            {"address", DottedAddress(device->GetIp())},
            {Key(CDeviceTable::kColumnDhcpName),
             table.CellText(row, CDeviceTable::kColumnDhcpName)},
            {Key(CDeviceTable::kColumnGateway), table.CellText(row, CDeviceTable::kColumnGateway)},
            {Key(CDeviceTable::kColumnIp), table.CellText(row, CDeviceTable::kColumnIp)},
            {"ip_value", DottedAddress(device->GetIp())},
            {Key(CDeviceTable::kColumnMac), table.CellText(row, CDeviceTable::kColumnMac)},
            {Key(CDeviceTable::kColumnNetmask), table.CellText(row, CDeviceTable::kColumnNetmask)},
            {Key(CDeviceTable::kColumnNumber), place + 1},
            {"status", CDeviceInfo::StatusWord(device->GetStatus())},
            {"status_code", device->GetStatus()},
            {Key(CDeviceTable::kColumnTime), table.CellText(row, CDeviceTable::kColumnTime)},
            {"time_iso",
             isoTime ? nlohmann::ordered_json(*isoTime) : nlohmann::ordered_json(nullptr)},
            {Key(CDeviceTable::kColumnVersion), table.CellText(row, CDeviceTable::kColumnVersion)},
            {"interface", origin.interfaceName},
            {"in_subnet", origin.inSubnet},
            {"ip_conflict", table.HasIpConflict(row)},
        });
    }
    // Device texts are raw bytes: anything that is not UTF-8 becomes U+FFFD, never an abort.
    out << objects.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}
