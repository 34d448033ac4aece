/*
 * Runs the main window: a device list filled by scans, buttons that act on the selected rows, and
 * menus that lead to the same actions. A scan reports through m_sink and m_bridge into
 * m_deviceList, which the view shows through m_shownRows. Changes of the selection or of either
 * model end in UpdateCommandButtons; changes of size, position or filter bar end in
 * LayoutControls. OnCommand turns button and menu IDs into calls on the command helpers.
 * OnInitDialog has to come first, since it fetches the controls and builds most helpers.
 */
#include "gui/qt/main_dlg.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <algorithm>

#include "discovery/model/bridged_list_sink.h"
#include "gui/qt/about_dlg.h"
#include "gui/qt/assign_dlg.h"
#include "gui/qt/command_reasons.h"
#include "gui/qt/device_list/device_list_header.h"
#include "gui/qt/device_list/filter_bar.h"
#include "gui/qt/device_list/list_commands.h"
#include "gui/qt/device_list/list_keyboard.h"
#include "gui/qt/device_list/list_layout_keeper.h"
#include "gui/qt/device_list/shown_device_rows.h"
#include "gui/qt/dialogs/resources.h"
#include "gui/qt/fleet_commands.h"
#include "gui/qt/placement_keeper.h"
#include "gui/qt/rescan_timer.h"
#include "gui/qt/scan_status_line.h"
#include "gui/qt/transfer_buttons.h"
#include "gui/qt/ui_call_queue.h"
#include "gui/qt/window_menu_button.h"
#include "gui/shared/command_ids.h"
#include "gui/shared/command_rules.h"
#include "gui/shared/main_window_layout.h"
#include "gui/shared/transfer_column_layout.h"
#include "platform/ui_bridge.h"

namespace {

QRect ToRect(const LayoutRect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace

// m_sink is built from m_bridge, and members are initialized in the order of their declaration, so
// the class has to declare m_bridge first. The controls are not fetched here but in OnInitDialog.
CMainDlg::CMainDlg(QWidget* parent, bool startFirstScan)
    : CTemplateDialog(102, parent),
      m_hIcon(CResources::Icon(128)),
      m_bridge(CUiCallQueue::MakeBridge()),
      m_sink(std::make_shared<CBridgedListSink>(m_bridge, &m_deviceList)),
      m_deviceCommands(*this, m_deviceList, m_selection, m_scan, m_sink),
      m_transferCommands(*this, m_selection),
      m_bStartFirstScan(startFirstScan),
      m_placement(new CPlacementKeeper(this)) {}

// Also covers a window destroyed without passing through done. m_deviceList is a member and goes
// before the child widgets, which the QWidget base deletes later, so the view must let go of its
// model here.
CMainDlg::~CMainDlg() {
    m_placement->Flush();
    m_bridge->Detach();
    if (m_list != nullptr) m_list->setModel(nullptr);
}

// The order matters: controls, then the rows and helpers that the menu entries need, then model
// and columns, then the connections, and last the stored layout, the first scan and the window's
// place.
bool CMainDlg::OnInitDialog() {
    m_btnCfgDownload = ItemAs<QPushButton>(IDC_CFG_DOWNLOAD);
    m_btnCfgUpload = ItemAs<QPushButton>(IDC_CFG_UPLOAD);
    m_btnExit = ItemAs<QPushButton>(IDC_EXIT);
    m_btnRescan = ItemAs<QPushButton>(IDC_RESCAN);
    m_btnConfigure = ItemAs<QPushButton>(IDC_CONFIGURE);
    m_btnShow = ItemAs<QPushButton>(IDC_SHOW);
    m_btnFirmware = ItemAs<QPushButton>(IDC_FIRMWARE);
    m_list = ItemAs<QTableView>(IDC_DEVICE_LIST);
    m_selection.SetView(m_list);
    // The view shows the list itself, or the filter over it while a filter text is set.
    m_shownRows = new CShownDeviceRows(&m_deviceList, this);
    // The callback asks for a new layout, because LayoutControls takes the open filter bar's
    // height off the list.
    m_filterBar = new CFilterBar(this, m_list, m_shownRows, [this] { LayoutControls(); });
    m_listCommands = new CListCommands(this, m_list, m_deviceList, m_filterBar);

    InstallAboutEntry();
    setWindowIcon(m_hIcon);
    // Docks and task bars find the icon through the installed desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvelin.Kandrel"));

    m_btnRescan->setText("Rescan");
    m_btnConfigure->setText("Configure...");
    m_btnShow->setText("Show");
    m_btnExit->setText("Exit");
    m_btnFirmware->setText("Firmware");
    m_btnCfgDownload->setText("Cfg Download");
    m_btnCfgUpload->setText("Cfg Upload");
    // Off until a row is selected; UpdateCommandButtons decides from then on. Rescan and Exit need
    // no selection and stay as they are.
    for (QPushButton* b :
         {m_btnConfigure, m_btnShow, m_btnCfgDownload, m_btnCfgUpload, m_btnFirmware})
        b->setEnabled(false);

    m_deviceList.Init(m_list, m_btnRescan);
    // A Qt view gets a new selection model when its model is set, so whatever takes
    // m_list->selectionModel() has to come after this line.
    m_deviceList.SetViewModel(m_shownRows);
    // Needed before the first UpdateCommandButtons, which builds m_reasons with it, and before
    // LayoutControls, which returns early without it.
    m_statusLine = new CScanStatusLine(m_deviceList.Table(), this);
    m_deviceList.SetupColumns();
    m_shownRows->SetSelectionModel(m_list->selectionModel());
    new CDeviceListHeader(m_list, &m_deviceList, this);
    new CListKeyboard(
        this, m_list, [this] { Rescan(); }, [this] { OnListDoubleClick(); },
        [this] { m_listCommands->Copy(); });
    // The buttons follow the selection also where the list changes under it: a scan that
    // clears the list, a replaced row, a sort.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateCommandButtons(); });
    // A model reset clears the selection without a selectionChanged signal, so that signal alone
    // would leave the buttons stale. One change may arrive from both models; that does no harm, as
    // each call works out the states afresh.
    for (const QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&m_deviceList),
                                            static_cast<QAbstractItemModel*>(m_shownRows)}) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] { UpdateCommandButtons(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCommandButtons(); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateCommandButtons(); });
        connect(model, &QAbstractItemModel::layoutChanged, this,
                [this] { UpdateCommandButtons(); });
    }
    UpdateCommandButtons();  // disabled from the start, each with its reason
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { OnHeaderItemClick(column, 0); });
    // Mouse events of a scrolling view go to its viewport, so a filter on m_list itself would miss
    // the double-click.
    m_list->viewport()->installEventFilter(this);
    // The list's layout of the last run (after the sorting click above, so it stores the sort).
    (new CListLayoutKeeper(this, m_list, &m_deviceList, m_btnRescan))->Restore();

    // Started only now, when the model, its columns and the connections are in place to receive
    // the first rows.
    if (m_bStartFirstScan) {
        m_scan = CDiscoveryScan();  // a fresh controller clears g_scanBusy
        m_scan.Start(m_sink);
    }
    RestoreWindowRect();
    LayoutControls();
    return true;
}

// Needs m_listCommands and m_filterBar, whose entries go into the menu. When the text is empty,
// m_transferButtons, m_rescanTimer and m_btnWindowMenu are not created, which is why other methods
// test the first and the last for null.
void CMainDlg::InstallAboutEntry() {
    const QString text = CResources::String(IDS_ABOUT_ENTRY);
    if (text.isEmpty()) return;
    // The window manager keeps its window menu to itself: the entry goes into a small menu
    // button at the banner's right end (and Alt+Space), leaving the controls where they are.
    m_transferButtons =
        new CTransferButtons(this, {m_btnFirmware, m_btnCfgDownload, m_btnCfgUpload});
    auto* search = new QAction(QStringLiteral("Search Addresses..."), this);
    connect(search, &QAction::triggered, this, [this] { SearchAddresses(); });
    m_rescanTimer = new CRescanTimer(this, m_deviceList, [this] { Rescan(); });
    auto* assign = new QAction(QStringLiteral("Assign Addresses..."), this);
    connect(assign, &QAction::triggered, this, [this] { AssignAddresses(); });
    QList<QAction*> entries{m_listCommands->ExportEntry(), search, assign};
    entries += CFleetCommands::Create(this, m_deviceList.Table());
    entries += {m_filterBar->Entry(), m_rescanTimer->Entry(), m_transferButtons->Entry()};
    m_btnWindowMenu =
        CWindowMenuButton::Create(this, text, entries, [this] { OnSysCommand(CMD_ABOUT); });
    // After the buttons' own handler: they are shown or hidden before the column is laid out.
    connect(m_transferButtons->Entry(), &QAction::toggled, this, [this] {
        LayoutControls();
        UpdateCommandButtons();
    });
}

// Returns true when the command was handled here. The mask drops the low four bits, which Windows
// reserves in system commands: 0x0013 is compared as 0x0010, so an ID can match only if its own
// low four bits are zero.
bool CMainDlg::OnSysCommand(int command) {
    const int entry = command & 0xFFF0;
    if (entry == CMD_SEARCH_ADDRESSES)
        SearchAddresses();
    else if (entry == CMD_ABOUT)
        RunAboutBox();
    else
        return false;
    return true;
}

void CMainDlg::RunAboutBox() {
    CAboutDlg about(this);
    about.DoModal();
}

void CMainDlg::RestoreWindowRect() { m_placement->Restore(); }

// Places everything from the present client size, so it can be called again at any time. Events
// that arrive before OnInitDialog has made the controls and the status line end at the checks
// below.
void CMainDlg::LayoutControls() {
    const QWidget* controls[] = {m_btnCfgDownload, m_btnCfgUpload, m_btnExit,     m_btnRescan,
                                 m_btnConfigure,   m_btnShow,      m_btnFirmware, m_list};
    for (const QWidget* w : controls)
        if (w == nullptr) return;
    if (m_statusLine == nullptr) return;

    m_placement->Update();
    // Shown transfer buttons lengthen the column: the window keeps room for all of it.
    const bool transfersShown = m_transferButtons != nullptr && m_transferButtons->IsOn();
    const int columnHeight = transfersShown ? CTransferColumnLayout::MinClientHeight() : 0;
    // Qt's minimum size leaves out the frame, while kMinWidth and kMinHeight count it. With a
    // frame adding 16 by 39 pixels, the minimum set is kMinWidth - 16 by kMinHeight - 39, or
    // columnHeight where that is taller. Before the window is shown the difference is 0, so
    // showEvent lays out again.
    const QSize extra = frameGeometry().size() - size();
    setMinimumSize(std::max(0, CMainWindowLayout::kMinWidth - extra.width()),
                   std::max({0, CMainWindowLayout::kMinHeight - extra.height(), columnHeight}));

    // Read after setMinimumSize, which enlarges a window that is smaller than the new minimum.
    const int w = width();
    MainWindowLayout layout = CMainWindowLayout::For(w, height());
    if (transfersShown) CTransferColumnLayout::PlaceUnderExit(layout);
    // The list first gets its whole rectangle, so that the status line has something to take its
    // part from.
    m_list->setGeometry(ToRect(layout.list));
    m_statusLine->TakeBottomOf(m_list);
    // An open filter field takes the bottom of the list's room; nothing else moves.
    const int filterHeight =
        m_filterBar != nullptr && !m_filterBar->isHidden() ? m_filterBar->sizeHint().height() : 0;
    // Uses the list's height as the status line left it, not layout.list.height. With 300 pixels
    // left and a filter bar of 24, the list gets 274 and the bar starts 276 below the list's top,
    // so it ends at 300 again.
    const int listHeight = m_list->height() - (filterHeight > 0 ? filterHeight + 2 : 0);
    m_list->setGeometry(layout.list.x, layout.list.y, layout.list.width, listHeight);
    if (filterHeight > 0)
        m_filterBar->setGeometry(layout.list.x, layout.list.y + listHeight + 2, layout.list.width,
                                 filterHeight);
    const std::pair<QPushButton*, LayoutRect> buttons[] = {{m_btnRescan, layout.rescan},
                                                           {m_btnConfigure, layout.configure},
                                                           {m_btnShow, layout.show},
                                                           {m_btnExit, layout.exit},
                                                           {m_btnCfgUpload, layout.cfgUpload},
                                                           {m_btnFirmware, layout.firmware},
                                                           {m_btnCfgDownload, layout.cfgDownload}};
    for (const auto& [button, rect] : buttons) button->setGeometry(ToRect(rect));
    // Ends 4 pixels short of the right edge: at a width of 500 the button covers 472 to 496.
    if (m_btnWindowMenu != nullptr) m_btnWindowMenu->setGeometry(w - 28, 2, 24, 22);
}

void CMainDlg::resizeEvent(QResizeEvent* event) {
    CTemplateDialog::resizeEvent(event);
    LayoutControls();
}

// The frame is known once the window is shown; a restored rectangle still waiting for it is
// applied then, or the window would grow by its frame at every start.
void CMainDlg::showEvent(QShowEvent* event) {
    CTemplateDialog::showEvent(event);
    LayoutControls();
    m_placement->Shown();
}

// A move changes no control's place, but LayoutControls also calls m_placement->Update(), which is
// how the new position gets there.
void CMainDlg::moveEvent(QMoveEvent* event) {
    CTemplateDialog::moveEvent(event);
    LayoutControls();
}

// Detaching comes first, so that no scan result reaches the list while the window closes. The
// destructor calls Detach and Flush again, so both have to bear a second call.
void CMainDlg::done(int result) {
    m_bridge->Detach();  // a running scan drops its calls from now on
    m_placement->Flush();
    CTemplateDialog::done(result);
}

// Returns true when the command was taken; other IDs go on to the base class. Context menu entries
// arrive here with the ID stored as their data.
bool CMainDlg::OnCommand(int id) {
    // The whole command values and the button IDs are distinct numbers: one table serves both.
    switch (id) {
        case CMD_CONFIGURE:
        case IDC_CONFIGURE:
            ConfigureDevice();
            return true;
        case CMD_SHOW_IN_BROWSER:
        case IDC_SHOW:
            ShowDeviceInBrowser();
            return true;
        case CMD_UPDATE_FIRMWARE:
        case IDC_FIRMWARE:
            UpdateFirmware();
            return true;
        case CMD_ASSIGN_ADDRESSES:
            AssignAddresses();
            return true;
        case CMD_RESCAN:
        case IDC_RESCAN:
            Rescan();
            return true;
        case CMD_CONFIG_DOWNLOAD:
        case IDC_CFG_DOWNLOAD:
            DownloadConfig();
            return true;
        case CMD_CONFIG_UPLOAD:
        case IDC_CFG_UPLOAD:
            UploadConfig();
            return true;
        default:
            break;
    }
    // These three have no button ID. Without m_listCommands, before OnInitDialog has made it, they
    // fall through to the base class.
    if ((id == CMD_COPY || id == CMD_EXPORT_LIST || id == CMD_FILTER) && m_listCommands) {
        if (id == CMD_COPY) m_listCommands->Copy();
        if (id == CMD_EXPORT_LIST) m_listCommands->Export();
        if (id == CMD_FILTER) m_listCommands->OpenFilter();
        return true;
    }
    return CTemplateDialog::OnCommand(id);
}

// Keeps the present controller, unlike the first scan, which starts on a fresh one.
void CMainDlg::Rescan() { m_scan.Start(m_sink); }

// Only button 0 sorts; the header's connection passes 0 for every click it reports.
void CMainDlg::OnHeaderItemClick(int column, int button) {
    if (button == 0) m_deviceList.SortByColumn(column);
}

void CMainDlg::ConfigureDevice() { m_deviceCommands.Configure(); }

// Hands Rescan along so that the dialog can have the list read again.
void CMainDlg::AssignAddresses() {
    CAssignDlg::Run(this, m_deviceList.Table(), [this] { Rescan(); });
}

void CMainDlg::ShowDeviceInBrowser() { m_deviceCommands.ShowInBrowser(); }

void CMainDlg::UpdateFirmware() { m_transferCommands.UpdateFirmware(); }

void CMainDlg::DownloadConfig() { m_transferCommands.DownloadConfig(); }

void CMainDlg::UploadConfig() { m_transferCommands.UploadConfig(); }

const CDeviceInfo* CMainDlg::GetSelectedDevice() const { return m_selection.Device(); }

// The device counts only when exactly one row is selected: with three rows, n is 3 and device is
// null, so the rules decide by the number alone. Buttons and their reasons are set from the same n
// and device and so agree.
void CMainDlg::UpdateCommandButtons() {
    if (m_list == nullptr) return;
    const size_t n = static_cast<size_t>(m_selection.Count());
    const CDeviceInfo* device = n == 1 ? GetSelectedDevice() : nullptr;
    const CommandStates states = CCommandRules::ForSelection(n, device);
    const std::pair<QPushButton*, WindowCommand> buttons[] = {
        {m_btnConfigure, WindowCommand::Configure},
        {m_btnShow, WindowCommand::Show},
        {m_btnFirmware, WindowCommand::Firmware},
        {m_btnCfgDownload, WindowCommand::CfgDownload},
        {m_btnCfgUpload, WindowCommand::CfgUpload}};
    for (const auto& [button, command] : buttons) button->setEnabled(states.Enabled(command));
    // A disabled button says why it is off.
    if (m_reasons == nullptr)
        m_reasons =
            new CCommandReasons(this, {std::begin(buttons), std::end(buttons)}, m_statusLine);
    m_reasons->Update(n, device);
}

// Goes by the device's rule and not by whether a button is enabled; GetSelectedDevice's result is
// passed on unchecked, so the rule has to cope with no device.
void CMainDlg::OnListDoubleClick() {
    switch (CCommandRules::OnDoubleClick(GetSelectedDevice())) {
        case DoubleClickAction::Configure:
            ConfigureDevice();
            break;
        case DoubleClickAction::Show:
            ShowDeviceInBrowser();
            break;
        case DoubleClickAction::Nothing:
            break;
    }
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
    // A left double-click anywhere in the list: the selection decides, not the clicked place.
    if (m_list != nullptr && watched == m_list->viewport() &&
        event->type() == QEvent::MouseButtonDblClick &&
        static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton)
        OnListDoubleClick();
    // The event is not swallowed: the view still gets the double-click, after the command above
    // has returned.
    return CTemplateDialog::eventFilter(watched, event);
}

// Builds the menu without showing it. Returns null before the list exists or when the point lies
// outside the list; the caller owns the menu otherwise.
std::unique_ptr<QMenu> CMainDlg::BuildContextMenu(QPoint point) {
    if (m_list == nullptr) return nullptr;
    const QRect list(m_list->mapToGlobal(QPoint(0, 0)), m_list->size());
    // A -1 in either coordinate stands for a call from the keyboard. With the list's corner at
    // (200, 150) on the screen the menu opens at (210, 180); a list less than 31 pixels high does
    // not contain that point and gets no menu.
    if (point.x() == -1 || point.y() == -1) point = list.topLeft() + QPoint(10, 30);
    if (!list.contains(point)) return nullptr;
    const size_t n = static_cast<size_t>(m_list->selectionModel()->selectedRows().size());
    auto menu = std::make_unique<QMenu>(this);
    const auto add = [&menu](const char* text, int command, bool enabled) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(command);
        action->setEnabled(enabled);
    };
    // Has to stay the first entry, because the F5 hint below goes to the menu's first action.
    add("Rescan", CMD_RESCAN, true);
    // Judged by the number of selected rows alone, whereas the buttons also weigh the device.
    add("Show in Browser", CMD_SHOW_IN_BROWSER, CCommandRules::MenuEntryEnabled(n));
    menu->addSeparator();
    add("Configure...", CMD_CONFIGURE, CCommandRules::MenuEntryEnabled(n));
    // Depends on the whole table, not on the selection or on what a filter leaves in view.
    add("Assign Addresses...", CMD_ASSIGN_ADDRESSES, m_deviceList.Table().RowCount() > 0);
    // The key that rescans, shown beside the entry (the key itself is the window's).
    CListCommands::ShowKey(menu->actions().front(), QKeySequence(Qt::Key_F5));
    // Beyond the described menu, after its entries: the list as a whole.
    CListCommands::AddMenuEntries(menu.get());
    if (m_transferButtons != nullptr) m_transferButtons->AddMenuEntries(menu.get());
    // Carries the point to ShowContextMenu, which knows only the one it passed in, possibly (-1,
    // -1).
    menu->setProperty("kandrelPoint", point);
    return menu;
}

void CMainDlg::ShowContextMenu(QPoint screenPoint) {
    std::unique_ptr<QMenu> menu = BuildContextMenu(screenPoint);
    if (!menu) return;
    // Null when the menu is closed without a choice. The chosen action belongs to the menu, so its
    // data is read while the menu still exists.
    const QAction* chosen = menu->exec(menu->property("kandrelPoint").toPoint());
    if (chosen != nullptr) OnCommand(chosen->data().toInt());
}

// The position in a keyboard event is not that of a click, so (-1, -1) makes BuildContextMenu
// choose a place inside the list.
void CMainDlg::contextMenuEvent(QContextMenuEvent* event) {
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    ShowContextMenu(fromKeyboard ? QPoint(-1, -1) : event->globalPos());
}
