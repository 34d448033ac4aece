#pragma once
// The frame of the window's runs over many devices: the dialog's own fields, the checklist of
// the listed devices that take transfers, how many at once (the command line's default), a log
// of every device's lines (after its MAC in brackets) and a closing count. Start runs the
// checked devices' jobs off the UI thread with the command line's runner; while it runs, Cancel
// lets no further device start, and closing the dialog drops the later events while the
// transfers under way end on their own.
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "discovery/model/device_table.h"
#include "gui/qt/fleet_run.h"
#include "gui/shared/fleet_row_state.h"

class CFleetDeviceTable;
class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

class CFleetDlg : public QDialog {
    Q_OBJECT
public:
    ~CFleetDlg() override;

    CFleetDeviceTable* Table() const { return m_table; }
    QSpinBox* JobsBox() const { return m_jobs; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* CloseButton() const { return m_close; }
    QLabel* Summary() const { return m_summary; }
    QListWidget* Log() const { return m_log; }
    bool IsRunning() const { return m_bRunning; }
    const CFleetRowState& RowState(int row) const { return m_states[size_t(row)]; }

    void Start();
    void reject() override;

protected:
    // `success`: a row's result when its job did its work ("done", "saved").
    CFleetDlg(const CDeviceTable& table, bool checked, std::string success, QWidget* parent);
    QFormLayout* Form() const { return m_form; }
    // The jobs of the checked devices, in their order, and lines that open the log; false with
    // the reason shown below the list.
    virtual bool MakeJobs(const std::vector<CDeviceInfo>& devices, std::vector<TransferJob>* jobs,
                          std::vector<std::string>* leadLines, QString* error) = 0;
    void ShowMessage(const QString& text);

private:
    void OnFinished(size_t job, const FleetOutcome& outcome);
    void OnEnded();
    void ShowRow(size_t job);
    void AddLogLine(const std::string& line);

    std::string m_success;
    CFleetDeviceTable* m_table = nullptr;
    QFormLayout* m_form = nullptr;
    QSpinBox* m_jobs = nullptr;
    QListWidget* m_log = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_close = nullptr;
    std::vector<CFleetRowState> m_states;    // one per checklist row
    std::vector<int> m_jobRows;              // the checklist row of each job
    std::vector<std::string> m_jobPrefixes;  // before each job's log lines, as on the console
    CFleetRun m_run;
    bool m_bRunning = false;
    size_t m_nSucceeded = 0;
};
