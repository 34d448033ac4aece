#include "gui/qt/device_list/list_exporter.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "discovery/list_file_writer.h"
#include "gui/qt/file_dialog_provider.h"
#include "platform/message_box.h"

CListExport::Format CListExporter::FormatOf(const std::string& path) {
    const std::string suffix = ".json";
    if (path.size() < suffix.size()) return CListExport::Format::Csv;
    const bool json =
        std::equal(suffix.begin(), suffix.end(), path.end() - suffix.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return json ? CListExport::Format::Json : CListExport::Format::Csv;
}

void CListExporter::Run(QWidget* owner, const CDeviceTable& table, const std::vector<int>& rows) {
    FileDialogRequest request;
    request.m_bSave = true;
    request.m_strTitle = kTitle;
    request.m_filters = {{"CSV", "*.csv"}, {"JSON", "*.json"}};
    request.m_nInitialFilter = 1;
    request.m_bSuffixFromFilter = true;
    const std::optional<std::string> path = CFileDialogProvider::Run(owner, request);
    if (!path) return;
    std::string error;
    if (!CListFileWriter::Write(*path, CListExport::Text(table, rows, FormatOf(*path)), &error))
        platform::CMessageBox::Show(error, platform::MessageIcon::Error);
}
