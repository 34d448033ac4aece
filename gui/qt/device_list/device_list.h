#pragma once
// The main window's device table: a Qt model over CDeviceTable shown in the report-style view,
// plus the Rescan button it switches. It is the scan's sink (called on the UI thread through a
// bridge). The table owns the records, their identity and their order; this model tells the view
// of every removed, inserted and reordered row as the table makes the change, so the view keeps
// its selection and scroll position.
#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <vector>

#include "discovery/model/device_list_sink.h"
#include "discovery/model/device_table.h"

class QPushButton;
class QTableView;

class CDeviceList : public QAbstractTableModel, public CDeviceListSink {
    Q_OBJECT
public:
    explicit CDeviceList(QObject* parent = nullptr);
    ~CDeviceList() override;

    // Stores the view and the Rescan button (neither owned) and shows this model in the view.
    void Init(QTableView* list, QPushButton* rescanButton);
    // The model the view shows in place of this one (a filter over it); call before
    // SetupColumns. Not owned.
    void SetViewModel(QAbstractItemModel* model) { m_pViewModel = model; }
    // Sort state column 2 ascending; view styles; the eight columns with headings and widths.
    void SetupColumns();

    // CDeviceListSink; each returns true (the call was carried out).
    bool Clear() override;
    bool AddDevice(std::unique_ptr<CDeviceInfo> device) override;
    // Also keep where each reply came from; the row's tooltip and IP cell show it.
    bool AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                        std::vector<DeviceOrigin> origins) override;
    bool ScanStarted() override;
    bool ScanEnded() override;
    // AddDevice for one device with where its reply came from.
    bool AddDeviceFrom(std::unique_ptr<CDeviceInfo> device, const DeviceOrigin& origin);

    // Direction rule, sort, renumbering; the selection follows its rows.
    void SortByColumn(int column);
    // Widens `column` to TextWidth(text), never narrows it.
    void FitColumn(int column, const QString& text);
    // The width a cell needs to show `text` whole: measured in the view's font, plus padding.
    int TextWidth(const QString& text) const;

    const CDeviceTable& Table() const { return m_table; }
    const CDeviceInfo* Device(int row) const { return m_table.Device(row); }
    int SortColumn() const { return m_table.SortColumn(); }
    int Ascending() const { return m_table.Ascending(); }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QTableView* m_pList = nullptr;
    QPushButton* m_pRescanButton = nullptr;
    QAbstractItemModel* m_pViewModel = nullptr;
    // Runs `reorder` on the table as one layout change; persistent indexes (the selection)
    // follow their records.
    void ReorderRows(const std::function<void()>& reorder);

    CDeviceTable m_table;
};
