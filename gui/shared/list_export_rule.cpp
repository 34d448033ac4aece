/*
 * Picks the format from the path's ending and passes the text made by CListExport on to
 * CListFileWriter.
 */
#include "gui/shared/list_export_rule.h"

#include <algorithm>
#include <cctype>

#include "discovery/model/list_file_writer.h"

std::vector<std::pair<std::string, std::string>> CListExportRule::Filters() {
    return {{"CSV", "*.csv"}, {"JSON", "*.json"}};
}

CListExport::Format CListExportRule::FormatOf(const std::string& path) {
    const std::string suffix = ".json";
    // On a shorter path the subtraction below would step before the string's start.
    if (path.size() < suffix.size()) return CListExport::Format::Csv;
    // Only the path's characters are lowered, as the suffix is lower case already: "LIST.JSON"
    // matches, "list.json.txt" stays CSV.
    const bool json =
        std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return json ? CListExport::Format::Json : CListExport::Format::Csv;
}

bool CListExportRule::Write(const std::string& path, const CDeviceTable& table,
                            const std::vector<int>& rows, std::string* error) {
    return CListFileWriter::Write(path, CListExport::Text(table, rows, FormatOf(path)), error);
}
