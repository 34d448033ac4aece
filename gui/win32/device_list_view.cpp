#include "gui/win32/device_list_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "discovery/scan/discovery_scan.h"
#include "gui/shared/column_width_rule.h"
#include "platform/message_box.h"

namespace {

// The padding a report view draws around a cell's text, as the view's own column fitting uses.
constexpr int kCellPadding = 12;

// Device texts are bytes from the wire: shown one byte per character.
std::wstring Wide(const std::string& bytes) {
    std::wstring text(bytes.size(), L'\0');
    for (size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

}  // namespace

CDeviceListView::CDeviceListView() = default;
CDeviceListView::~CDeviceListView() = default;

void CDeviceListView::Init(HWND list, HWND rescanButton) {
    m_hList = list;
    m_hRescan = rescanButton;
    m_table.SetupColumns();
    ListView_SetExtendedListViewStyle(m_hList, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                                                   LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER);
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
        const std::wstring heading = Wide(CDeviceTable::ColumnHeading(column));
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        item.fmt = LVCFMT_LEFT;
        item.cx = CColumnWidthRule::InitialWidth(column);
        item.pszText = const_cast<wchar_t*>(heading.c_str());
        item.iSubItem = column;
        SendMessageW(m_hList, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&item));
    }
    ShowSortArrow();
}

void CDeviceListView::SetChangeHook(void (*hook)(void*), void* context) {
    m_pHook = hook;
    m_pHookContext = context;
}

void CDeviceListView::SetScanHook(void (*hook)(void*, bool), void* context) {
    m_pScanHook = hook;
    m_pScanHookContext = context;
}

bool CDeviceListView::Clear() {
    if (m_hList == nullptr) return true;
    m_pending.clear();
    m_bCountBehind = false;
    m_table.Clear();  // destroys every record
    ListView_SetItemCountEx(m_hList, 0, 0);
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column)
        if (CColumnWidthRule::ResetsOnClear(column))
            ListView_SetColumnWidth(m_hList, column, CColumnWidthRule::InitialWidth(column));
    ShowSortArrow();
    Changed();
    return true;
}

bool CDeviceListView::AddDevice(std::unique_ptr<CDeviceInfo> device) {
    std::vector<std::unique_ptr<CDeviceInfo>> devices;
    devices.push_back(std::move(device));
    return AddDevicesFrom(std::move(devices), {});
}

bool CDeviceListView::AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                                     std::vector<DeviceOrigin> origins) {
    if (m_hList == nullptr) return true;
    for (size_t i = 0; i < devices.size(); ++i) {
        if (!devices[i]) continue;
        m_pending.push_back(
            {std::move(devices[i]), i < origins.size() ? origins[i] : DeviceOrigin{}});
    }
    return true;
}

void CDeviceListView::ShowPendingRows(bool mayWait) {
    if (m_hList == nullptr) return;
    if (m_pending.empty()) {
        const bool waited = std::chrono::steady_clock::now() - m_lastCountShown >= kCountWait;
        if (m_bCountBehind && (!mayWait || waited)) ShowRows(SelectedMacs(), m_firstBehind);
        return;
    }
    // Taken out first: a box below runs a message loop, which may bring more rows.
    std::vector<PendingRow> rows;
    rows.swap(m_pending);
    const std::vector<std::string> selected = SelectedMacs();
    if (!m_bColumnsPending) {
        for (int column : CColumnWidthRule::kFittedOnAdd)
            m_fittedWidths[static_cast<size_t>(column)] = ListView_GetColumnWidth(m_hList, column);
    }
    int warnings = 0;
    int firstChanged = m_table.RowCount();
    for (PendingRow& row : rows) {
        const CDeviceInfo* added = row.device.get();
        const CDeviceTable::AddResult result = m_table.AddDevice(std::move(row.device), row.origin);
        if (result.warnWrongPassword) ++warnings;
        firstChanged = std::min(firstChanged, FirstRowShowingChange(result));
        FitColumns(m_table.RowOf(added), &m_fittedWidths);
    }
    for (int column : CColumnWidthRule::kFittedOnAdd) {
        const int width = m_fittedWidths[static_cast<size_t>(column)];
        if (width != ListView_GetColumnWidth(m_hList, column)) m_bColumnsPending = true;
    }
    // Rows that all came in below the visible ones, with nothing selected, change only the
    // scroll bar: the item count (under Wine as costly as a redraw) may wait a while.
    const bool unseen =
        firstChanged > ListView_GetTopIndex(m_hList) + ListView_GetCountPerPage(m_hList) + 1 &&
        selected.empty();
    // A "Wrong Password" box below is shown with its row in the list, so then the count goes now.
    if (mayWait && unseen && warnings == 0 &&
        std::chrono::steady_clock::now() - m_lastCountShown < kCountWait) {
        m_firstBehind = m_bCountBehind ? std::min(m_firstBehind, firstChanged) : firstChanged;
        m_bCountBehind = true;
    } else {
        ShowRows(selected, m_bCountBehind ? std::min(m_firstBehind, firstChanged) : firstChanged);
    }
    // Each "Wrong Password" box shows over the list with its row in it.
    for (; warnings > 0; --warnings)
        platform::CMessageBox::Show(CDeviceInfo::StatusWord(kStatusWrongPassword),
                                    platform::MessageIcon::Warning);
}

void CDeviceListView::FitPendingColumn() {
    if (!m_bColumnsPending || m_hList == nullptr) return;
    m_bColumnsPending = false;
    bool widened = false;
    for (int column : CColumnWidthRule::kFittedOnAdd) {
        const int width = m_fittedWidths[static_cast<size_t>(column)];
        if (width == ListView_GetColumnWidth(m_hList, column)) continue;
        if (widened) {
            m_bColumnsPending = true;  // the next one in the next call
            return;
        }
        ListView_SetColumnWidth(m_hList, column, width);
        // A width the view does not take as it is counts as done, so the fitting ends.
        m_fittedWidths[static_cast<size_t>(column)] = ListView_GetColumnWidth(m_hList, column);
        widened = true;
    }
}

bool CDeviceListView::ScanStarted() {
    if (m_hRescan != nullptr) EnableWindow(m_hRescan, FALSE);
    if (m_pScanHook != nullptr) m_pScanHook(m_pScanHookContext, true);
    return true;
}

bool CDeviceListView::ScanEnded() {
    // The scan's failure line goes to standard output, as in the other window.
    const std::string line = CDiscoveryScan::LastConsoleLine();
    if (!line.empty()) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    ShowPendingRows(false);
    for (int column = 0; column < CDeviceTable::kColumnCount && ColumnsPending(); ++column)
        FitPendingColumn();
    if (m_pScanHook != nullptr) m_pScanHook(m_pScanHookContext, false);
    if (m_hRescan == nullptr) return true;
    EnableWindow(m_hRescan, TRUE);
    SetFocus(m_hRescan);
    return true;
}

void CDeviceListView::FillCell(NMLVDISPINFOW& info) const {
    if ((info.item.mask & LVIF_TEXT) == 0 || info.item.pszText == nullptr ||
        info.item.cchTextMax <= 0)
        return;
    const std::string text = m_table.CellText(info.item.iItem, info.item.iSubItem);
    const size_t length = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
    for (size_t i = 0; i < length; ++i) info.item.pszText[i] = static_cast<unsigned char>(text[i]);
    info.item.pszText[length] = L'\0';
}

void CDeviceListView::SortByColumn(int column) {
    ShowPendingRows(false);
    const std::vector<std::string> selected = SelectedMacs();
    m_table.SortByColumn(column);
    ShowSortArrow();
    ShowRows(selected, 0);
}

size_t CDeviceListView::SelectedCount() const {
    return m_hList == nullptr ? 0 : static_cast<size_t>(ListView_GetSelectedCount(m_hList));
}

const CDeviceInfo* CDeviceListView::SelectedDevice() const {
    if (SelectedCount() != 1) return nullptr;
    const int row = ListView_GetNextItem(m_hList, -1, LVNI_SELECTED);
    return row < 0 ? nullptr : m_table.Device(row);
}

void CDeviceListView::SelectRow(int row) {
    ListView_SetItemState(m_hList, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0 && row < m_table.RowCount()) {
        ListView_SetItemState(m_hList, row, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(m_hList, row, FALSE);
    }
    Changed();
}

std::vector<std::string> CDeviceListView::SelectedMacs() const {
    std::vector<std::string> macs;
    if (SelectedCount() == 0) return macs;
    for (int row = ListView_GetNextItem(m_hList, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(m_hList, row, LVNI_SELECTED)) {
        if (const CDeviceInfo* device = m_table.Device(row)) macs.push_back(device->GetMacText());
    }
    return macs;
}

int CDeviceListView::FirstRowShowingChange(const CDeviceTable::AddResult& result) const {
    if (result.resorted) return 0;
    int first = result.insertedRow;
    if (result.removedRow >= 0 && (first < 0 || result.removedRow < first))
        first = result.removedRow;
    if (first < 0) return m_table.RowCount();
    // Rows of the same address stand together and show their conflict: the ones above the new
    // row may show it now.
    const CDeviceInfo* device = m_table.Device(first);
    while (device != nullptr && first > 0 && m_table.Device(first - 1) != nullptr &&
           m_table.Device(first - 1)->GetIp() == device->GetIp())
        --first;
    return first;
}

void CDeviceListView::ShowRows(const std::vector<std::string>& selected, int firstChanged) {
    // Rows came in above the visible ones or moved: the count changes without the view's own
    // redraw of every row or scroll, and one redraw below shows the lot.
    ListView_SetItemCountEx(m_hList, m_table.RowCount(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // A virtual list keeps selection by position: after the rows moved, the selected records
    // are selected again at their new rows.
    m_bCountBehind = false;
    m_lastCountShown = std::chrono::steady_clock::now();
    if (!selected.empty() || SelectedCount() > 0) Reselect(selected);
    // Only the rows from the first changed one down are drawn again, and none when they are all
    // below the visible ones (the count has set the scroll bar): under Wine a redraw of the whole
    // list costs tens of milliseconds.
    // The header is a child of the list inside its client area, and the list does not clip its
    // children: a rectangle over it would repaint the header too, which under Wine costs more
    // than the rows. So the rectangle starts below the header.
    const int top = ListView_GetTopIndex(m_hList);
    RECT changed{};
    GetClientRect(m_hList, &changed);
    RECT header{};
    if (GetWindowRect(ListView_GetHeader(m_hList), &header)) {
        MapWindowPoints(nullptr, m_hList, reinterpret_cast<POINT*>(&header), 2);
        changed.top = std::max(changed.top, header.bottom);
    }
    RECT row{};
    row.left = LVIR_BOUNDS;
    if (firstChanged >= m_table.RowCount()) {
        changed.top = changed.bottom;  // no row changed
    } else if (firstChanged > top && SendMessageW(m_hList, LVM_GETITEMRECT, firstChanged,
                                                  reinterpret_cast<LPARAM>(&row))) {
        changed.top = std::max(changed.top, row.top);
    }
    if (changed.top < changed.bottom) InvalidateRect(m_hList, &changed, FALSE);
    Changed();
}

void CDeviceListView::Reselect(const std::vector<std::string>& macs) {
    // Deselecting the rows one by one is quick; Wine's "deselect all" walks every row.
    for (int row = ListView_GetNextItem(m_hList, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(m_hList, row, LVNI_SELECTED))
        ListView_SetItemState(m_hList, row, 0, LVIS_SELECTED);
    for (const std::string& mac : macs) {
        const int row = m_table.RowOfMac(mac);
        if (row >= 0) ListView_SetItemState(m_hList, row, LVIS_SELECTED, LVIS_SELECTED);
    }
}

void CDeviceListView::FitColumns(int row, std::array<int, CDeviceTable::kColumnCount>* widths) {
    if (row < 0) return;
    for (int column : CColumnWidthRule::kFittedOnAdd) {
        int& width = (*widths)[static_cast<size_t>(column)];
        width = CColumnWidthRule::Fitted(width,
                                         TextWidth(m_table.CellText(row, column)) + kCellPadding);
    }
}

int CDeviceListView::TextWidth(const std::string& text) {
    if (!m_bCharWidthsKnown) {
        // The list's font, measured once: a text's width is the sum of its characters' advances,
        // as the view measures it, without a call into the view or the font system per text.
        HDC dc = CreateCompatibleDC(nullptr);
        auto font = reinterpret_cast<HFONT>(SendMessageW(m_hList, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
        GetCharWidth32W(dc, 0, static_cast<UINT>(m_charWidths.size() - 1), m_charWidths.data());
        SelectObject(dc, old);
        DeleteDC(dc);
        m_bCharWidthsKnown = true;
    }
    int width = 0;
    for (const char c : text) width += m_charWidths[static_cast<unsigned char>(c)];
    return width;
}

void CDeviceListView::ShowSortArrow() {
    HWND header = ListView_GetHeader(m_hList);
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, column, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (column == m_table.SortColumn())
            item.fmt |= m_table.Ascending() ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, column, &item);
    }
}

void CDeviceListView::Changed() {
    if (m_pHook != nullptr) m_pHook(m_pHookContext);
}
