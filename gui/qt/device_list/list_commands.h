#pragma once
// The commands on the list as a whole, beyond the described window: "Copy" (the selected shown
// rows, or all of them, to the clipboard), "Export List..." (the shown rows to a CSV or JSON
// file) and "Filter" (the field below the list). The view may show the device list through a
// filter; these commands take the rows as shown, with their shown numbers.
#include <QObject>
#include <vector>

class CDeviceList;
class CFilterBar;
class QAction;
class QMenu;
class QTableView;
class QWidget;

class CListCommands : public QObject {
    Q_OBJECT
public:
    // `window` owns this object and the dialogs' parent; none of the others is owned.
    CListCommands(QWidget* window, QTableView* view, const CDeviceList& list, CFilterBar* bar);
    ~CListCommands() override;

    void Copy();
    void Export();
    void OpenFilter();
    // The device list's rows in the order the view shows them.
    std::vector<int> ShownRows() const;
    // The window menu's "Export List..." (owned by this object).
    QAction* ExportEntry() const { return m_pExportEntry; }
    // A separator, then "Copy", "Export List..." and "Filter", each with the key that does the
    // same shown beside it; their command values go to the window's command handler.
    static void AddMenuEntries(QMenu* menu);
    // Shows `key` beside `action` in a menu without making the action answer the key itself.
    static void ShowKey(QAction* action, const QKeySequence& key);

private:
    QWidget* m_pWindow;
    QTableView* m_pView;
    const CDeviceList& m_list;
    CFilterBar* m_pBar;
    QAction* m_pExportEntry;
};
