/*
 * Runs one transfer job for each ticked device and shows how each goes. Start collects the ticked
 * rows, has the derived class make the jobs through MakeJobs, resets the display and hands the
 * jobs to m_run. Callbacks then bring back start, progress, log lines and outcome by job index,
 * which m_jobRows translates to a table row. OnEnded unlocks the controls and writes the summary.
 * Leaving the dialog detaches it from the run, while the Cancel button keeps it open until the run
 * has ended.
 */
#include "gui/qt/fleet_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/qt/fleet_device_table.h"
#include "transfer/fleet/fleet_jobs.h"

CFleetDlg::CFleetDlg(const CDeviceTable& table, bool checked, std::string success, QWidget* parent)
    : QDialog(parent), m_success(std::move(success)) {
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    m_table = new CFleetDeviceTable(this);
    layout->addWidget(m_table, 3);
    m_jobs = new QSpinBox(this);
    m_jobs->setRange(1, 64);
    m_jobs->setValue(CFleetJobs::kDefaultAtOnce);
    auto* jobsForm = new QFormLayout;
    jobsForm->addRow(QStringLiteral("Devices at once:"), m_jobs);
    layout->addLayout(jobsForm);
    m_log = new QListWidget(this);
    layout->addWidget(m_log, 2);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    auto* buttons = new QDialogButtonBox(this);
    m_start = buttons->addButton(QStringLiteral("Start"), QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(m_start, &QPushButton::clicked, this, [this] { Start(); });
    // One button with two roles: it closes the idle dialog but during a run only asks for a stop.
    // It is then disabled, so the request is made once, and OnEnded enables it again.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (!m_bRunning) return QDialog::reject();
        m_run.Cancel();
        m_close->setEnabled(false);
        ShowMessage(QStringLiteral("Cancelling: the devices under way finish first."));
    });

    const auto rows = CFleetChecklist::Rows(table, checked);
    m_table->SetRows(rows);
    // One state per table row, ticked or not, so a state's index is always its row number.
    m_states.assign(rows.size(), CFleetRowState(m_success));
    if (rows.empty()) ShowMessage(QStringLiteral("No listed device takes transfers."));
    resize(640, 480);
}

// Detaches while the members still exist, before the base class takes down the widgets.
CFleetDlg::~CFleetDlg() { m_run.Detach(); }

void CFleetDlg::ShowMessage(const QString& text) { m_summary->setText(text); }

void CFleetDlg::Start() {
    if (m_bRunning) return;
    const auto rows = m_table->Rows();
    std::vector<CDeviceInfo> devices;
    std::vector<int> jobRows;
    // Job numbers count only ticked rows. With rows 1 and 3 ticked, job 0 is row 1 and job 1 is
    // row 3, so `devices` and `jobRows` must grow together.
    for (size_t row = 0; row < rows.size(); ++row) {
        if (!rows[row].checked) continue;
        devices.push_back(rows[row].device);
        jobRows.push_back(int(row));
    }
    if (devices.empty()) return ShowMessage(QStringLiteral("Tick the devices first."));
    std::vector<TransferJob> jobs;
    std::vector<std::string> leadLines;
    QString error;
    // Everything that can be refused is checked above this point or here; the previous log and
    // results are cleared only afterwards.
    if (!MakeJobs(devices, &jobs, &leadLines, &error)) return ShowMessage(error);

    m_log->clear();
    for (const std::string& line : leadLines) AddLogLine(line);
    m_jobRows = jobRows;
    m_jobPrefixes.clear();
    for (const CDeviceInfo& device : devices)
        m_jobPrefixes.push_back(devices.size() > 1 ? "[" + device.GetMacText() + "] " : "");
    m_nSucceeded = 0;
    // All rows are reset, not just the ticked ones, so that no result of an earlier run stays
    // beside a device left out of this one.
    for (size_t row = 0; row < m_states.size(); ++row) {
        m_states[row] = CFleetRowState(m_success);
        m_table->ShowState(int(row), m_states[row]);
    }
    for (size_t job = 0; job < m_jobRows.size(); ++job) {
        m_states[size_t(m_jobRows[job])].Queue();
        ShowRow(job);
    }
    // The QPointer becomes null when the dialog is destroyed, so each callback tests it before
    // touching a member.
    QPointer<CFleetDlg> self(this);
    CFleetRun::Callbacks callbacks;
    callbacks.started = [self](size_t job) {
        if (!self) return;
        self->m_states[size_t(self->m_jobRows[job])].Start();
        self->ShowRow(job);
    };
    callbacks.progress = [self](size_t job, const CBridgedLineSink::Progress& progress) {
        if (!self) return;
        self->m_states[size_t(self->m_jobRows[job])].Apply(progress);
        self->ShowRow(job);
    };
    callbacks.line = [self](size_t job, const std::string& line) {
        if (self) self->AddLogLine(self->m_jobPrefixes[job] + line);
    };
    callbacks.finished = [self](size_t job, const FleetOutcome& outcome) {
        if (self) self->OnFinished(job, outcome);
    };
    callbacks.ended = [self] {
        if (self) self->OnEnded();
    };
    // The controls are locked only after a successful start; a failed one leaves them usable for
    // another try.
    if (!m_run.Start(std::move(jobs), m_jobs->value(), std::move(callbacks)))
        return ShowMessage(QStringLiteral("No worker thread could be started."));
    m_bRunning = true;
    m_table->SetTicksEnabled(false);
    m_start->setEnabled(false);
    m_jobs->setEnabled(false);
    m_close->setText(QStringLiteral("Cancel"));
    ShowMessage(QStringLiteral("Running..."));
}

// The outcome must be in the row's state before Succeeded is asked, and both must precede ShowRow,
// which draws from that state.
void CFleetDlg::OnFinished(size_t job, const FleetOutcome& outcome) {
    m_states[size_t(m_jobRows[job])].Finish(outcome);
    m_nSucceeded += m_states[size_t(m_jobRows[job])].Succeeded();
    ShowRow(job);
}

void CFleetDlg::OnEnded() {
    m_bRunning = false;
    m_table->SetTicksEnabled(true);
    m_start->setEnabled(true);
    m_jobs->setEnabled(true);
    m_close->setEnabled(true);
    m_close->setText(QStringLiteral("Close"));
    // Counts the jobs of this run, not the rows of the table: with 3 of 10 devices ticked and 2
    // successes the text begins "2 of 3 devices".
    const size_t count = m_jobRows.size();
    ShowMessage(QStringLiteral("%1 of %2 %3 %4.")
                    .arg(m_nSucceeded)
                    .arg(count)
                    .arg(count == 1 ? QStringLiteral("device") : QStringLiteral("devices"))
                    .arg(QString::fromStdString(m_success)));
}

// Takes a job index, not a row; the table is drawn from the stored state, so callers change
// m_states first.
void CFleetDlg::ShowRow(size_t job) {
    const int row = m_jobRows[job];
    m_table->ShowState(row, m_states[size_t(row)]);
}

void CFleetDlg::AddLogLine(const std::string& line) {
    m_log->addItem(QString::fromLocal8Bit(line.data(), qsizetype(line.size())));
    m_log->scrollToBottom();
}

void CFleetDlg::reject() {
    // Escape and the close box: later events are dropped, the transfers under way end alone.
    m_run.Detach();
    // Cleared here because a detached dialog gets no OnEnded to do it.
    m_bRunning = false;
    QDialog::reject();
}
