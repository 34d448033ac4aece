#pragma once
// The checklist of a run over many devices: one row per offered device with a tick box before
// its MAC, its address and version, a progress bar and its state or result.
#include <QTableWidget>
#include <vector>

#include "gui/shared/fleet_checklist.h"
#include "gui/shared/fleet_row_state.h"

class QProgressBar;

class CFleetDeviceTable : public QTableWidget {
    Q_OBJECT
public:
    enum Column { kMac, kAddress, kVersion, kProgress, kState, kColumnCount };

    explicit CFleetDeviceTable(QWidget* parent = nullptr);

    void SetRows(const std::vector<CFleetChecklist::Row>& rows);
    // The rows with the ticks as they stand.
    std::vector<CFleetChecklist::Row> Rows() const;
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // Whether the user may change the ticks (not while a run goes on).
    void SetTicksEnabled(bool enabled);
    void ShowState(int row, const CFleetRowState& state);
    QProgressBar* Bar(int row) const;

private:
    std::vector<CFleetChecklist::Row> m_rows;
};
