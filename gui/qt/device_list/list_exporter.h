#pragma once
// "Export List...": asks for a file with the save dialog (CSV and JSON entries) and writes the
// rows the list shows, in its order and numbering, as CSV or JSON by the name's extension
// (".json" gives JSON, anything else CSV). The file is replaced whole or left as it was; a
// failure is shown in a message box naming the path.
#include <string>
#include <vector>

#include "discovery/model/list_export.h"
#include "gui/shared/list_export_rule.h"

class CDeviceTable;
class QWidget;

class CListExporter {
public:
    static constexpr const char* kTitle = CListExportRule::kTitle;

    // `rows` are rows of `table` in the order the list shows them.
    static void Run(QWidget* owner, const CDeviceTable& table, const std::vector<int>& rows);
    // JSON for a name ending in ".json" (any case), else CSV.
    static CListExport::Format FormatOf(const std::string& path);
};
