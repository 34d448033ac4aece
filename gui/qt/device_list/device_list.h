#pragma once
// The main window's device table: a Qt model over CDeviceTable shown in the report-style view,
// plus the Rescan button it switches. It is the scan's sink (called on the UI thread through a
// bridge). The table owns the records, their identity and their order; this model tells the view
// of every removed, inserted and reordered row as the table makes the change, so the view keeps
// its selection and scroll position.
#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "discovery/model/device_list_sink.h"
#include "discovery/model/device_table.h"
#include "gui/shared/change_marks.h"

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

    // With keep on, a scan leaves the listed rows in place: answers update their rows (the
    // selection stays), new devices are added, and at the scan's end the rows are marked by
    // CChangeMarks: new, changed, or gone (no answer: greyed, "gone" in the tooltip, still
    // listed). Off: every scan clears the list first, and no row is marked.
    void SetKeepRows(bool keep) { m_bKeepRows = keep; }
    bool KeepsRows() const { return m_bKeepRows; }
    // A row's mark since the last scan that changed anything.
    RowMark MarkOf(int row) const;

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
    // The same for a change that replaces records: the selection follows the MAC addresses.
    void ReorderRowsByMac(const std::function<void()>& change);
    // The row's texts joined, to tell whether a device's values changed between scans.
    std::string RowValues(int row) const;
    // Marks the rows after a keeping scan; a scan that failed changes no mark.
    void MarkRowsAfterScan();

    bool m_bKeepRows = false;
    bool m_bKeepingScan = false;  // the running scan keeps the rows
    std::vector<MarkedRow> m_listedBefore;
    std::vector<std::pair<std::string, std::string>> m_answered;  // MAC text, row values
    std::unordered_map<std::string, RowMark> m_marks;             // by MAC text

    CDeviceTable m_table;
};
