/*
 * Carries out copy, export and filter for the list as a whole, handing the work to CListCopier,
 * CListExporter and CFilterBar. Copy reads the view's current model, so rows and numbers match the
 * screen, while Export passes the underlying table together with ShownRows, which translates shown
 * rows to device list rows. AddMenuEntries only labels its actions with command values and
 * connects nothing.
 */
#include "gui/qt/device_list/list_commands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include "gui/qt/device_list/device_list.h"
#include "gui/qt/device_list/device_list_filter.h"
#include "gui/qt/device_list/filter_bar.h"
#include "gui/qt/device_list/list_copier.h"
#include "gui/qt/device_list/list_exporter.h"
#include "gui/shared/command_ids.h"

CListCommands::CListCommands(QWidget* window, QTableView* view, const CDeviceList& list,
                             CFilterBar* bar)
    : QObject(window),
      m_pWindow(window),
      m_pView(view),
      m_list(list),
      m_pBar(bar),
      m_pExportEntry(new QAction(QStringLiteral("Export List..."), this)) {
    connect(m_pExportEntry, &QAction::triggered, this, [this] { Export(); });
}

CListCommands::~CListCommands() = default;

void CListCommands::Copy() {
    QGuiApplication::clipboard()->setText(
        CListCopier::Text(*m_pView->model(), m_pView->selectionModel()->selectedRows()));
}

void CListCommands::Export() { CListExporter::Run(m_pWindow, m_list.Table(), ShownRows()); }

void CListCommands::OpenFilter() { m_pBar->Open(); }

// With device rows 0 to 3 in order and rows 0 and 2 filtered out, this returns {1, 3}; it is empty
// when nothing is shown.
std::vector<int> CListCommands::ShownRows() const {
    std::vector<int> rows;
    const QAbstractItemModel* shown = m_pView->model();
    for (int row = 0; row < shown->rowCount(); ++row)
        rows.push_back(CDeviceListFilter::SourceRow(shown->index(row, 0)));
    return rows;
}

void CListCommands::AddMenuEntries(QMenu* menu) {
    menu->addSeparator();
    const struct {
        const char* text;
        int command;
        QKeySequence key;
    } entries[] = {{"Copy", CMD_COPY, QKeySequence::Copy},
                   {"Export List...", CMD_EXPORT_LIST, QKeySequence()},
                   {"Filter", CMD_FILTER, QKeySequence::Find}};
    for (const auto& entry : entries) {
        QAction* action = menu->addAction(QString::fromLatin1(entry.text));
        // The value is what ties the entry to its command: the menu's handler has to read it from
        // the chosen action.
        action->setData(entry.command);
        if (!entry.key.isEmpty()) ShowKey(action, entry.key);
    }
}

// The filter bar's own action already answers Find across the window; a second one answering it
// there would make the key ambiguous, and neither would trigger.
void CListCommands::ShowKey(QAction* action, const QKeySequence& key) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);  // shown, never triggered by itself
    action->setShortcutVisibleInContextMenu(true);
}
