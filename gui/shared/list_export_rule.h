#pragma once
// What Export List... asks and writes: a save dialog titled "Export List" offering CSV and JSON
// (CSV first), the format taken from the chosen name (".json" in any case is JSON, anything
// else CSV), and the rows written in the list's order as the command line writes them.
#include <string>
#include <utility>
#include <vector>

#include "discovery/model/list_export.h"

class CDeviceTable;

class CListExportRule {
public:
    static constexpr const char* kTitle = "Export List";
    // (description, pattern) of each filter; the first is chosen when the dialog opens.
    static std::vector<std::pair<std::string, std::string>> Filters();

    static CListExport::Format FormatOf(const std::string& path);
    // Writes `rows` of `table` to `path`; false with a reason in `error`.
    static bool Write(const std::string& path, const CDeviceTable& table,
                      const std::vector<int>& rows, std::string* error);
};
