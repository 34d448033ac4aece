#pragma once
// Remembers the device list's layout from one start to the next, beside the window rectangle
// (QSettings("Quorvelin", "Kndrl")): "ListColumnWidths" and "ListColumnOrder" (logical columns
// in the order shown), comma-separated, "ListSortColumn" and "ListSortAscending". Widths and
// order are stored when the user drags or double-clicks in the headings, the sort when the user
// clicks a heading. At start the
// stored widths and order are applied, and again after the first scan empties the list (which
// sets the widths back); the stored sort is applied at start and again when the first scan ends,
// unless the user has sorted meanwhile. A double-click on a heading's divider fits that column
// (the view's own handling), and the new width is stored like any other.
#include <QObject>
#include <QString>
#include <vector>

class CDeviceList;
class QPushButton;
class QTableView;

class CListLayoutKeeper : public QObject {
    Q_OBJECT
public:
    // `rescan` tells when a scan ends (it is enabled again). None is owned.
    CListLayoutKeeper(QObject* parent, QTableView* view, CDeviceList* list, QPushButton* rescan);
    ~CListLayoutKeeper() override;

    void Restore();
    // Writes the widths and the order now.
    void StoreColumns();
    // A comma-separated list of `count` numbers, or nothing when the text is not one.
    static std::vector<int> ParseList(const QString& text, int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyColumns();
    void ApplySort();
    void StoreSort();

    QTableView* m_pView;
    CDeviceList* m_pList;
    QPushButton* m_pRescan;
    QObject* m_pHeaderViewport = nullptr;  // compared only: events come while views end
    bool m_bRestoring = false;
    bool m_bWidthsAfterClear = true;  // the first scan's clear still to be undone
    bool m_bSortAfterScan = true;     // the first scan's end still to be sorted
};
