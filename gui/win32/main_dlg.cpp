/*
 * Runs the main window and joins the scan, the device list, the stored settings and the commands.
 * Devices reach the list through m_sink and the bridge; at the end of a slice a timer is set whose
 * tick puts the waiting rows in, and a further timer then widens the columns. The list reports
 * back through two hooks, which switch the buttons and drive the loop probe. Placement is stored
 * as it changes, the sort on a header click, and column widths and order on closing; all are
 * restored before the first scan starts.
 */
#include "gui/win32/main_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>

#include "discovery/model/bridged_list_sink.h"
#include "gui/shared/command_ids.h"
#include "gui/shared/command_rules.h"
#include "gui/shared/main_window_layout.h"
#include "gui/shared/status_line_text.h"
#include "gui/win32/list_commands.h"
#include "gui/win32/win32_call_queue.h"
#include "gui/win32/window_report.h"

namespace {

// These ids share the window with CLoopProbe::kTimerId and must differ from it and from each
// other: SetTimer with an id already in use replaces that timer.
constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kStatusRefreshMs = 200;
constexpr UINT_PTR kShowRowsTimer = 2;
constexpr UINT_PTR kFitColumnsTimer = 3;
// Showing added rows costs the view a new item count and a redraw of the list, tens of
// milliseconds under Wine: during a flood of replies the rows show at this pace.
constexpr std::chrono::milliseconds kShowRowsInterval{100};

// The list's hooks are plain function pointers, so the window travels as the context and is cast
// back here.
void OnListChanged(void* context) { static_cast<CMainDlg*>(context)->ListChanged(); }
void OnScanChanged(void* context, bool scanning) {
    static_cast<CMainDlg*>(context)->ScanChanged(scanning);
}

}  // namespace

// The sink is shared with the scan and carries the address of m_deviceList, which is good only
// while this window lives. That is why the bridge is detached both in Close and in the destructor.
CMainDlg::CMainDlg(bool startFirstScan)
    : CDialogBase(kTemplateId),
      m_bridge(CWin32CallQueue::MakeBridge()),
      m_sink(std::make_shared<CBridgedListSink>(m_bridge, &m_deviceList)),
      m_deviceCommands(m_deviceList, m_scan, m_sink),
      m_transferCommands(m_deviceList),
      m_settings(m_storage),
      m_report(CWindowReport::FromEnvironment()),
      m_bStartFirstScan(startFirstScan) {}

// Close has normally detached the bridge already; this covers a window that ended without it, such
// as one whose dialog could not be created.
CMainDlg::~CMainDlg() { m_bridge->Detach(); }

BOOL CMainDlg::OnInitDialog() {
    m_hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAIN));
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    InstallAboutEntry();
    SetDlgItemTextA(Handle(), IDC_CONFIGURE, "Configure...");
    // Nothing is selected yet; UpdateCommandButtons enables what a later selection allows.
    for (int id : {IDC_CONFIGURE, IDC_SHOW, IDC_FIRMWARE, IDC_CFG_DOWNLOAD, IDC_CFG_UPLOAD})
        EnableWindow(Item(id), FALSE);
    // Created without a size, as LayoutControls places it further down.
    m_hStatus = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0,
                                0, 0, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // The dialog hands its font only to the controls of its template; one created by hand would
    // keep the system font.
    SendMessageW(m_hStatus, WM_SETFONT, SendMessageW(Handle(), WM_GETFONT, 0, 0), FALSE);
    m_deviceList.Init(Item(IDC_DEVICE_LIST), Item(IDC_RESCAN));
    m_deviceList.SetChangeHook(OnListChanged, this);
    m_deviceList.SetScanHook(OnScanChanged, this);
    // The rows of the scan's hand-over show together, at most every kShowRowsInterval.
    m_bridge->SetSliceEnd([this] { ShowRowsWhenDue(); });
    // The direction cannot be set directly. SortByColumn acts as a header click does, so when the
    // first call leaves the other direction than the stored one, a second call on the same column
    // turns it round.
    if (const std::optional<ListSort> sort = m_settings.LoadSort(CDeviceTable::kColumnCount)) {
        m_deviceList.SortByColumn(sort->column);
        if (m_deviceList.Table().Ascending() != sort->ascending)
            m_deviceList.SortByColumn(sort->column);
    }
    // A stored width of 0 or less is passed over, and that column keeps the width it has.
    const std::vector<int> widths = m_settings.LoadColumnWidths(CDeviceTable::kColumnCount);
    for (size_t column = 0; column < widths.size(); ++column)
        if (widths[column] > 0)
            ListView_SetColumnWidth(m_deviceList.Handle(), static_cast<int>(column),
                                    widths[column]);
    // The headers' order as the user dragged them last time (stored on closing).
    std::vector<int> order = m_settings.LoadColumnOrder(CDeviceTable::kColumnCount);
    if (!order.empty())
        ListView_SetColumnOrderArray(m_deviceList.Handle(), static_cast<int>(order.size()),
                                     order.data());
    RestorePlacement();
    LayoutControls();
    SetTimer(Handle(), kStatusTimer, kStatusRefreshMs, nullptr);
    RefreshStatusLine();
    // Comes last, so that the hooks, the sort and the columns are in place when the first devices
    // arrive.
    if (m_bStartFirstScan) {
        m_scan = CDiscoveryScan();  // a fresh controller clears g_scanBusy
        m_scan.Start(m_sink);
    }
    return TRUE;
}

// Adds the window's own entries to its system menu. All of them depend on the About text: if it
// cannot be loaded, or there is no system menu, none is added and m_transferButtons is not made,
// which is why OnMessage tests that pointer before using it.
void CMainDlg::InstallAboutEntry() {
    wchar_t text[128] = {};
    if (LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUT_ENTRY, text, 128) <= 0) return;
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    if (menu == nullptr) return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, CListCommands::kExportCommand, L"Export List...");
    AppendMenuW(menu, MF_STRING, CMD_ABOUT, text);
    m_transferButtons = std::make_unique<CTransferButtonsEntry>(Handle(), m_settings);
    m_transferButtons->Install();
}

// A button and the menu entry for the same command have separate ids and share a case here.
// ShowContextMenu also calls this directly with the command picked from its menu.
bool CMainDlg::OnCommand(int id, int /*code*/) {
    switch (id) {
        case CMD_CONFIGURE:
        case IDC_CONFIGURE:
            m_deviceCommands.Configure(Handle());
            return true;
        case CMD_SHOW_IN_BROWSER:
        case IDC_SHOW:
            m_deviceCommands.ShowInBrowser();
            return true;
        case CMD_UPDATE_FIRMWARE:
        case IDC_FIRMWARE:
            m_transferCommands.Run(Handle(), TransferCommandKind::UpdateFirmware);
            return true;
        case IDC_CFG_DOWNLOAD:
            m_transferCommands.Run(Handle(), TransferCommandKind::DownloadConfig);
            return true;
        case IDC_CFG_UPLOAD:
            m_transferCommands.Run(Handle(), TransferCommandKind::UploadConfig);
            return true;
        case CMD_RESCAN:
        case IDC_RESCAN:
            m_scan.Start(m_sink);
            return true;
        case CMD_COPY:
            CListCommands::Copy(Handle(), m_deviceList);
            return true;
        case CMD_EXPORT_LIST:
            CListCommands::Export(Handle(), m_deviceList);
            return true;
        case IDOK:  // Enter in the list: nothing to confirm in this window
            return true;
        case IDC_EXIT:
            Close(IDCANCEL);
            return true;
        default:
            return false;
    }
}

bool CMainDlg::OnNotify(const NMHDR& header, LRESULT* result) {
    if (header.idFrom != IDC_DEVICE_LIST) return false;
    switch (header.code) {
        case LVN_GETDISPINFOW:
            // The view reads the cell's text back from the notification's own structure, hence the
            // cast that drops const.
            m_deviceList.FillCell(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
            return true;
        // A virtual list can report a state change of a whole range of rows by LVN_ODSTATECHANGED
        // instead of row by row, so both count as a change of the selection.
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED:
            UpdateCommandButtons();
            return true;
        case LVN_COLUMNCLICK:
            m_deviceList.SortByColumn(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
            // Read back from the table after the sort, because a click on the column already
            // sorted changes the direction.
            m_settings.StoreSort(
                ListSort{m_deviceList.Table().SortColumn(), m_deviceList.Table().Ascending()});
            return true;
        case NM_DBLCLK:
            OnListDoubleClick();
            *result = 0;
            return true;
        case LVN_KEYDOWN:
            // Letter keys have the code of their capital, with or without Shift. GetKeyState sets
            // the high bit while a key is down, which makes its result negative.
            if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == 'C' &&
                GetKeyState(VK_CONTROL) < 0)
                CListCommands::Copy(Handle(), m_deviceList);
            return true;
        default:
            return false;
    }
}

bool CMainDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_SIZE:
            LayoutControls();
            // m_bPlaced is false until RestorePlacement is through, so the sizes the window passes
            // through while opening do not replace the stored one.
            if (m_bPlaced) StorePlacement();
            return true;
        case WM_MOVE:
            if (m_bPlaced) StorePlacement();
            return false;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = CMainWindowLayout::kMinWidth;
            info->ptMinTrackSize.y = CMainWindowLayout::kMinHeight;
            return true;
        }
        case WM_TIMER:
            if (wParam == CLoopProbe::kTimerId) {
                m_loopProbe.Tick();
                return true;
            }
            if (wParam == kShowRowsTimer) {
                // The rows go in first: which columns need widening is known only after that.
                ShowRowsNow();
                // The widths in messages of their own, one column each, after the rows' redraw.
                if (m_deviceList.ColumnsPending())
                    SetTimer(Handle(), kFitColumnsTimer, USER_TIMER_MINIMUM, nullptr);
                return true;
            }
            if (wParam == kFitColumnsTimer) {
                // Win32 timers repeat, so each tick widens one column until none is left, and
                // other messages get their turn in between.
                m_deviceList.FitPendingColumn();
                if (!m_deviceList.ColumnsPending()) KillTimer(Handle(), kFitColumnsTimer);
                return true;
            }
            if (wParam != kStatusTimer) return false;
            RefreshStatusLine();
            return true;
        case CLoopProbe::kMessage:
            m_loopProbe.Answer();
            return true;
        case WM_PAINT:
            // The report only takes note; returning false leaves the painting itself to the
            // system.
            if (m_report) m_report->Painted(Handle(), m_deviceList);
            return false;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam for itself in WM_SYSCOMMAND, so they are
            // masked off before comparing: 0x53 counts as 0x50, the export entry. An id with any
            // of those bits set would never match.
            if ((wParam & 0xFFF0) == CTransferButtonsEntry::kCommand && m_transferButtons) {
                m_transferButtons->Toggle();
                if (result != nullptr) *result = 0;
                return true;
            }
            if ((wParam & 0xFFF0) == CListCommands::kExportCommand) {
                CListCommands::Export(Handle(), m_deviceList);
                if (result != nullptr) *result = 0;
                return true;
            }
            if ((wParam & 0xFFF0) != CMD_ABOUT) return false;
            {
                // The base class is enough here, as its OnCommand closes the dialog on OK and
                // Cancel.
                CDialogBase about(IDD_ABOUT);
                about.DoModal(Handle());
            }
            if (result != nullptr) *result = 0;
            return true;
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) != m_deviceList.Handle()) return false;
            // The casts to short keep the sign. Coordinates on a monitor left of or above the main
            // one are negative, and a menu called from the keyboard comes as 0xFFFF twice, which
            // must become -1, -1 for ShowContextMenu to recognise it.
            ShowContextMenu(
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return true;
        case WM_CLOSE:
            Close(IDCANCEL);
            return true;
        default:
            return false;
    }
}

void CMainDlg::ListChanged() {
    UpdateCommandButtons();
    if (m_report) m_report->ListChanged(Handle(), m_deviceList);
}

void CMainDlg::ScanChanged(bool scanning) {
    // The probe costs a thread and a fast timer, so it runs only when there is a report to take
    // its figures.
    if (!m_report) return;
    if (scanning) {
        m_loopProbe.Start(Handle());
    } else if (m_loopProbe.Running()) {
        const CLoopProbe::Figures figures = m_loopProbe.Stop();
        char text[96];
        std::snprintf(text, sizeof text, " longest-loop-block-ms %.1f longest-timer-gap-ms %.1f",
                      figures.longestBlockMs, figures.longestTimerGapMs);
        // Gives the view's item count rather than the table's, which can be ahead of it.
        m_report->Line("scan ended rows " + std::to_string(m_deviceList.ShownRowCount()) + text);
    }
}

// Sets the timer that will show the waiting rows, unless nothing waits or it is already set. Rows
// that arrive while it runs need no timer of their own, since its tick takes in all that wait by
// then.
void CMainDlg::ShowRowsWhenDue() {
    if (!m_deviceList.RowsPending() || m_bShowRowsTimer) return;
    // Always through the timer, so the rows go in by a message of their own rather than at the
    // end of the call slice that brought them; a timer message is also the last a loop takes.
    const auto since = std::chrono::steady_clock::now() - m_lastRowsShown;
    // With the rows last shown 30 ms ago the rest is 70 ms. After 250 ms it is -150, and the lower
    // bound applies instead; without it the cast to UINT would turn the negative rest into a huge
    // delay. Rounding up keeps the pause from falling short of the interval.
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(kShowRowsInterval - since);
    SetTimer(Handle(), kShowRowsTimer,
             static_cast<UINT>(std::max<long long>(rest.count(), USER_TIMER_MINIMUM)), nullptr);
    m_bShowRowsTimer = true;
}

// Shows the waiting rows and sets the timer again if some are left. The repeating timer is killed
// and its flag cleared first, because ShowRowsWhenDue does nothing while the flag is set.
void CMainDlg::ShowRowsNow() {
    if (m_bShowRowsTimer) KillTimer(Handle(), kShowRowsTimer);
    m_bShowRowsTimer = false;
    m_lastRowsShown = std::chrono::steady_clock::now();
    // The item count may lag only while a scan is busy; once it is over, this call brings the view
    // level with the table.
    m_deviceList.ShowPendingRows(g_scanBusy.load() != 0);
    // Rows left beyond the item count come in by a later tick, as the hand-over may be over.
    if (m_deviceList.RowsPending()) ShowRowsWhenDue();
}

// Ends the window in a fixed order: the bridge is detached and the timers stop, so that nothing
// new reaches the list, then the columns are read from the view and stored, and End comes last,
// while the list view still exists for those reads.
void CMainDlg::Close(int result) {
    m_bridge->Detach();  // a running scan drops its calls from now on
    KillTimer(Handle(), kStatusTimer);
    KillTimer(Handle(), kShowRowsTimer);
    KillTimer(Handle(), kFitColumnsTimer);
    std::vector<int> widths;
    // Sized beforehand, because the control writes kColumnCount entries straight into it.
    std::vector<int> order(CDeviceTable::kColumnCount);
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column)
        widths.push_back(ListView_GetColumnWidth(m_deviceList.Handle(), column));
    ListView_GetColumnOrderArray(m_deviceList.Handle(), CDeviceTable::kColumnCount, order.data());
    m_settings.StoreColumns(widths, order);
    End(result);
}

void CMainDlg::LayoutControls() {
    RECT client{};
    GetClientRect(Handle(), &client);
    const MainWindowLayout layout = CMainWindowLayout::For(client.right, client.bottom);
    const auto place = [this](HWND control, const LayoutRect& r) {
        MoveWindow(control, r.x, r.y, r.width, r.height, TRUE);
    };
    // The status line is cut from the bottom of the list's rectangle, with a gap of 3 pixels. For
    // a list at y 10 with height 300 and a status height of 20, the list shrinks to 280 and ends
    // at 290, and the line runs from 293 to 310, where the list ended before.
    LayoutRect list = layout.list;
    list.height -= CMainWindowLayout::kStatusLineHeight;
    place(m_deviceList.Handle(), list);
    place(m_hStatus, LayoutRect{list.x, list.y + list.height + 3, list.width,
                                CMainWindowLayout::kStatusLineHeight - 3});
    place(Item(IDC_RESCAN), layout.rescan);
    place(Item(IDC_CONFIGURE), layout.configure);
    place(Item(IDC_SHOW), layout.show);
    place(Item(IDC_EXIT), layout.exit);
    place(Item(IDC_CFG_UPLOAD), layout.cfgUpload);
    place(Item(IDC_FIRMWARE), layout.firmware);
    place(Item(IDC_CFG_DOWNLOAD), layout.cfgDownload);
}

void CMainDlg::UpdateCommandButtons() {
    const size_t selected = m_deviceList.SelectedCount();
    // Null unless exactly one row is selected, so the rule gets the count as well to tell none
    // from several.
    const CDeviceInfo* device = m_deviceList.SelectedDevice();
    const CommandStates states = CCommandRules::ForSelection(selected, device);
    const std::pair<int, WindowCommand> buttons[] = {{IDC_CONFIGURE, WindowCommand::Configure},
                                                     {IDC_SHOW, WindowCommand::Show},
                                                     {IDC_FIRMWARE, WindowCommand::Firmware},
                                                     {IDC_CFG_DOWNLOAD, WindowCommand::CfgDownload},
                                                     {IDC_CFG_UPLOAD, WindowCommand::CfgUpload}};
    // Switched only when they change: the list changes many times a second during a scan.
    for (const auto& [id, command] : buttons) {
        const bool enabled = states.Enabled(command);
        // IsWindowEnabled promises only a nonzero value for an enabled window, so it is made a
        // bool before the comparison.
        if ((IsWindowEnabled(Item(id)) != FALSE) != enabled) EnableWindow(Item(id), enabled);
    }
}

void CMainDlg::OnListDoubleClick() {
    // Acts on the selected record, not on the place clicked; with no row or several selected the
    // rule is given null.
    switch (CCommandRules::OnDoubleClick(m_deviceList.SelectedDevice())) {
        case DoubleClickAction::Configure:
            m_deviceCommands.Configure(Handle());
            break;
        case DoubleClickAction::Show:
            m_deviceCommands.ShowInBrowser();
            break;
        case DoubleClickAction::Nothing:
            break;
    }
}

void CMainDlg::ShowContextMenu(POINT screen) {
    RECT list{};
    GetWindowRect(m_deviceList.Handle(), &list);
    // From the keyboard: near the list's top left corner.
    if (screen.x == -1 && screen.y == -1) screen = POINT{list.left + 10, list.top + 30};
    // A point outside the list's rectangle opens no menu.
    if (!PtInRect(&list, screen)) return;
    // Grays the two entries that act on a selected device; Rescan, Copy and Export List... stay
    // available whatever is selected.
    const UINT one = CCommandRules::MenuEntryEnabled(m_deviceList.SelectedCount()) ? 0 : MF_GRAYED;
    // Menu item ids are 16-bit: the entries carry their place, which picks the command.
    const int commands[] = {0,        CMD_RESCAN,     CMD_SHOW_IN_BROWSER, CMD_CONFIGURE,
                            CMD_COPY, CMD_EXPORT_LIST};
    HMENU menu = CreatePopupMenu();
    // The ids must match the places in commands: "Configure..." has id 3, and commands[3] is
    // CMD_CONFIGURE. A new entry needs its place in both.
    AppendMenuA(menu, MF_STRING, 1, "Rescan");
    AppendMenuA(menu, MF_STRING | one, 2, "Show in Browser");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | one, 3, "Configure...");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 4, "Copy\tCtrl+C");
    AppendMenuA(menu, MF_STRING, 5, "Export List...");
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND; 0 means the
    // menu was closed without a choice.
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                      Handle(), nullptr);
    // The menu belongs to no window, so nothing else would free it.
    DestroyMenu(menu);
    if (chosen > 0 && chosen < static_cast<int>(std::size(commands)))
        OnCommand(commands[chosen], 0);
}

void CMainDlg::RestorePlacement() {
    const std::optional<WindowRect> rect = m_settings.LoadPlacement();
    // A missing, empty or inverted rectangle is ignored, and the window stays where the system
    // opened it.
    if (rect && rect->right > rect->left && rect->bottom > rect->top) {
        const RECT frame{rect->left, rect->top, rect->right, rect->bottom};
        // A rectangle on no screen (a monitor since removed) would open the window out of reach.
        if (MonitorFromRect(&frame, MONITOR_DEFAULTTONULL) != nullptr)
            MoveWindow(Handle(), frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, TRUE);
    }
    // Set even when nothing was restored, so that the user's moves are stored from here on. The
    // move above still ran with the flag false.
    m_bPlaced = true;
}

void CMainDlg::StorePlacement() {
    // A minimized or maximized frame is not stored, so the next start gets the last normal one; a
    // minimized window's rectangle lies off the screen.
    if (IsIconic(Handle()) || IsZoomed(Handle())) return;
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    m_settings.StorePlacement(WindowRect{frame.left, frame.top, frame.right, frame.bottom});
}

void CMainDlg::RefreshStatusLine() {
    const std::string text =
        CStatusLineText::Compose(m_deviceList.Table().RowCount(), g_scanBusy.load() != 0,
                                 ScanReport::Last(), CDiscoveryScan::LastFailure());
    char current[512] = {};
    GetWindowTextA(m_hStatus, current, sizeof current);
    // The status timer comes here five times a second; ending on an unchanged text spares a
    // repaint and a repeated line in the report.
    if (text == current) return;
    SetWindowTextA(m_hStatus, text.c_str());
    if (m_report) m_report->Line("status " + text);
}
