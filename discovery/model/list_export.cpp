#include "discovery/model/list_export.h"

#include <numeric>
#include <sstream>

#include "discovery/model/csv_cell.h"
#include "discovery/model/device_schema.h"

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

std::string CListExport::Text(const CDeviceTable& table, const std::vector<int>& rows,
                              Format format) {
    std::ostringstream text;
    Write(table, rows, format, text);
    return text.str();
}

void CListExport::WriteCsv(const CDeviceTable& table, const std::vector<int>& rows,
                           std::ostream& out) {
    const char* separator = "";
    for (const char* key : CDeviceSchema::kKeys) {
        out << separator << key;
        separator = ",";
    }
    out << "\r\n";
    for (const int row : rows) {
        separator = "";
        const nlohmann::ordered_json record = CDeviceSchema::Record(table, row);
        for (const auto& item : record.items()) {
            out << separator << CCsvCell::Text(CDeviceSchema::FieldText(item.value()));
            separator = ",";
        }
        out << "\r\n";
    }
}

void CListExport::WriteJson(const CDeviceTable& table, const std::vector<int>& rows,
                            std::ostream& out) {
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const int row : rows) objects.push_back(CDeviceSchema::Record(table, row));
    // Device texts are raw bytes: anything that is not UTF-8 becomes U+FFFD, never an abort.
    out << objects.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}
