/*
 * Exports the listed rows through a save dialog. Run fills the dialog request from
 * CListExportRule, waits for a path and hands it with the rows to that same rule for writing;
 * nothing is kept between calls.
 */
#include "gui/qt/device_list/list_exporter.h"

#include <optional>

#include "gui/qt/file_dialog_provider.h"
#include "gui/shared/list_export_rule.h"
#include "platform/message_box.h"

CListExport::Format CListExporter::FormatOf(const std::string& path) {
    return CListExportRule::FormatOf(path);
}

void CListExporter::Run(QWidget* owner, const CDeviceTable& table, const std::vector<int>& rows) {
    FileDialogRequest request;
    request.m_bSave = true;
    request.m_strTitle = CListExportRule::kTitle;
    request.m_filters = CListExportRule::Filters();
    request.m_nInitialFilter = 1;
    request.m_bSuffixFromFilter = true;
    const std::optional<std::string> path = CFileDialogProvider::Run(owner, request);
    // No path means no export: the table is left unread and no message box appears.
    if (!path) return;
    std::string error;
    if (!CListExportRule::Write(*path, table, rows, &error))
        platform::CMessageBox::Show(error, platform::MessageIcon::Error);
}
