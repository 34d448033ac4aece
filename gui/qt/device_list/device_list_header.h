#pragma once
// The device list's column headings: they stay plain whatever rows are selected (a selected row
// covers every column, and highlighted headings would turn bold and no longer fit), and the
// heading of the column last sorted carries the sort indicator with the direction of that sort.
#include <QObject>

class CDeviceList;
class QTableView;

class CDeviceListHeader : public QObject {
    Q_OBJECT
public:
    // Neither `view` nor `list` is owned; both must outlive this object.
    CDeviceListHeader(QTableView* view, const CDeviceList* list, QObject* parent = nullptr);
    ~CDeviceListHeader() override;

    // Puts the indicator on the list's sort column, in its direction.
    void UpdateSortIndicator();
    // Widens the marked column to its heading with the indicator; never narrows it.
    void FitMarkedHeading();

private:
    QTableView* m_pView;
    const CDeviceList* m_pList;
};
