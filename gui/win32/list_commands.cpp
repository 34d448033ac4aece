/*
 * Carries the device table to the clipboard or into a file. Copy collects the selected row
 * numbers, has the shared rule compose the text, widens it and hands it over in global memory;
 * Export asks for a path and passes every table row to the shared writer.
 */
#include "gui/win32/list_commands.h"

#include <commdlg.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/shared/list_copy_text.h"
#include "gui/shared/list_export_rule.h"
#include "gui/win32/device_list_view.h"
#include "platform/message_box.h"

namespace {

// Clipboard text has Windows line ends; device texts show one byte per character.
std::wstring ClipboardText(const std::string& text) {
    // The step through unsigned char prevents sign extension where char is signed: byte 0xE9
    // becomes 0x00E9, not 0xFFE9.
    std::wstring wide;
    wide.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') wide += L'\r';
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return wide;
}

bool PutOnClipboard(HWND owner, const std::wstring& text) {
    // The terminating null is counted in, as CF_UNICODETEXT requires: two characters take 6 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return false;
    if (void* target = GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), bytes);
        GlobalUnlock(memory);
    }
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // The clipboard owns the memory once it took it.
    const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!taken) GlobalFree(memory);
    return taken;
}

// "CSV\0*.csv\0JSON\0*.json\0\0"
std::string FilterText() {
    std::string filter;
    for (const auto& [description, pattern] : CListExportRule::Filters()) {
        filter += description + '\0';
        filter += pattern + '\0';
    }
    return filter + '\0';
}

}  // namespace

void CListCommands::Copy(HWND owner, const CDeviceListView& list) {
    std::vector<int> selected;
    // Starting at -1 includes row 0. The numbers come in ascending order, and with no selection
    // the list stays empty.
    for (int row = ListView_GetNextItem(list.Handle(), -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list.Handle(), row, LVNI_SELECTED))
        selected.push_back(row);
    PutOnClipboard(owner, ClipboardText(CListCopyText::Compose(list.Table(), selected)));
}

void CListCommands::Export(HWND owner, const CDeviceListView& list) {
    // Kept in a variable because the dialog reads it through a pointer until it returns.
    const std::string filter = FilterText();
    char path[MAX_PATH] = {};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = CListExportRule::kTitle;
    // A name without an extension takes the chosen filter's.
    dialog.lpstrDefExt = "csv";
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameA(&dialog)) return;
    std::vector<int> rows;
    // Counts the table's rows, which can be ahead of the rows the view shows during a scan.
    for (int row = 0; row < list.Table().RowCount(); ++row) rows.push_back(row);
    std::string error;
    if (!CListExportRule::Write(path, list.Table(), rows, &error))
        platform::CMessageBox::Show(error, platform::MessageIcon::Error);
}
