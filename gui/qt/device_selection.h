#pragma once
// The rows selected in the main window's device list. It reads the view's selection at every
// call, so a list refilled meanwhile (a scan during a modal dialog) never yields a stale record.
#include <QtGlobal>

class CDeviceInfo;
class CDeviceList;
class QTableView;

class CDeviceSelection {
public:
    explicit CDeviceSelection(const CDeviceList& list) : m_list(list) {}

    // The view whose selection counts (not owned); none selects nothing.
    void SetView(const QTableView* view) { m_pView = view; }
    // How many rows are selected.
    qsizetype Count() const;
    // The record of the only selected row, or null (none or several selected). Owned by the
    // list; valid while its row is.
    const CDeviceInfo* Device() const;

private:
    const CDeviceList& m_list;
    const QTableView* m_pView = nullptr;
};
