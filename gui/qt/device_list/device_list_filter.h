#pragma once
// The rows the device list shows while a filter text is set: those in which some device column
// (all but the row number) contains the text, ignoring case. Rows keep the device list's order;
// the number column counts the shown rows, so numbering, selection and sorting all work on what
// is shown. An empty text shows every row.
#include <QSortFilterProxyModel>

class CDeviceListFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit CDeviceListFilter(QObject* parent = nullptr);
    ~CDeviceListFilter() override;

    void SetText(const QString& text);
    const QString& Text() const { return m_strText; }
    // The row of the device list behind `index` of any model stacked over it, or -1.
    static int SourceRow(const QModelIndex& index);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // The shown numbers change with every row shown, hidden, added or moved.
    void RenumberRows();

    QString m_strText;
};
