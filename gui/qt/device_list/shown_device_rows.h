#pragma once
// The model the device list's view shows: the device list itself while no filter text is set,
// and the filter over it (CDeviceListFilter) while one is. A filtering proxy updates its row
// mapping on every row added in the middle of the list, which adds up to quadratic time while a
// scan of a whole /16 fills the list; attached only while it filters, it costs a plain scan
// nothing. Switching keeps the selected devices that stay shown.
#include <QIdentityProxyModel>

class CDeviceListFilter;
class QItemSelectionModel;

class CShownDeviceRows : public QIdentityProxyModel {
    Q_OBJECT
public:
    CShownDeviceRows(QAbstractItemModel* list, QObject* parent);
    ~CShownDeviceRows() override;

    // The view's selection, kept across a switch between the list and the filter.
    void SetSelectionModel(QItemSelectionModel* selection) { m_pSelection = selection; }
    void SetText(const QString& text);
    const QString& Text() const;
    // Every device of the list, shown or not.
    int AllRowCount() const { return m_pList->rowCount(); }

private:
    // Shows `source` (the list or the filter), reselecting the devices that stay shown.
    void Show(QAbstractItemModel* source);
    // The shown row of the list's row `listRow`, or -1 when it is not shown.
    int ShownRow(int listRow) const;

    QAbstractItemModel* m_pList;
    CDeviceListFilter* m_pFilter;
    QItemSelectionModel* m_pSelection = nullptr;
};
