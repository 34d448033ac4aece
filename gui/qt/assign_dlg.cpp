/*
 * Takes the user from ticked devices and a first address to a plan, and from the plan to a run
 * that configures the devices. MakePlan turns the ticks and addresses into m_currentPlan and fills
 * the table; StartAssign hands that plan and the password to CAssignJob. The job's reports come
 * back through OnDevice and OnFinished, matched to table rows by index. Any edit to the inputs
 * calls ForgetPlan, so Assign can only send a plan that matches what is on screen.
 */
#include "gui/qt/assign_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/assign_job.h"
#include "gui/qt/ip_address_edit.h"
#include "gui/qt/password_field.h"
#include "gui/qt/settings_warning.h"
#include "gui/qt/ui_call_queue.h"
#include "gui/shared/assign_plan_rows.h"
#include "gui/shared/configure_form.h"
#include "platform/secret_memory.h"
#include "platform/secret_scope.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Leaving out the editable flag makes the cell read-only. The table owns the item and deletes the
// one it replaces, so a cell can be set again during a run.
void SetCell(QTableWidget* table, int row, int column, const std::string& text) {
    auto* item = new QTableWidgetItem(Text(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table->setItem(row, column, item);
}

}  // namespace

CAssignDlg::CAssignDlg(const CDeviceTable& listed, std::function<void()> rescan, QWidget* parent)
    : QDialog(parent),
      m_listed(listed),
      m_rescan(std::move(rescan)),
      m_bridge(CUiCallQueue::MakeBridge()) {
    setWindowTitle(QStringLiteral("Assign Addresses"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Devices to configure:"), this));
    m_checklist = new QTreeWidget(this);
    m_checklist->setHeaderLabels({QStringLiteral("MAC Address"), QStringLiteral("IP Address"),
                                  QStringLiteral("Name"), QStringLiteral("Version")});
    m_checklist->setRootIsDecorated(false);
    layout->addWidget(m_checklist);
    layout->addWidget(MakeAddressRow());
    m_plan = new QTableWidget(0, 7, this);
    m_plan->setHorizontalHeaderLabels(
        {QStringLiteral("MAC Address"), QStringLiteral("Current Address"),
         QStringLiteral("New Address"), QStringLiteral("Netmask"), QStringLiteral("Gateway"),
         QStringLiteral("Settings Check"), QStringLiteral("Result")});
    m_plan->verticalHeader()->hide();
    m_plan->horizontalHeader()->setStretchLastSection(true);
    m_plan->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_plan, 1);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(new QLabel(QString::fromLatin1(CConfigureForm::kPasswordLabel), this));
    m_password = new QLineEdit(this);
    CPasswordField::SetUp(m_password);
    passwordRow->addWidget(m_password, 1);
    m_btnAssign = new QPushButton(QStringLiteral("Assign"), this);
    m_btnAssign->setEnabled(false);
    passwordRow->addWidget(m_btnAssign);
    layout->addLayout(passwordRow);
    m_message = new QLabel(this);
    // QLabel would otherwise guess the format and could render an error or summary that looks like
    // HTML as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    m_log = new QListWidget(this);
    m_log->setMaximumHeight(80);
    m_log->hide();
    layout->addWidget(m_log);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_btnClose = buttons->button(QDialogButtonBox::Close);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &CAssignDlg::reject);
    connect(m_btnPlan, &QPushButton::clicked, this, [this] { MakePlan(); });
    connect(m_btnAssign, &QPushButton::clicked, this, [this] { StartAssign(); });
    // Ticking or clearing a box arrives here as an item change, so a plan made for other devices
    // cannot be assigned.
    connect(m_checklist, &QTreeWidget::itemChanged, this, [this] { ForgetPlan(); });
    FillChecklist();
    resize(760, 520);
}

CAssignDlg::~CAssignDlg() {
    m_bridge->Detach();  // a job still running reports to nobody
    m_password->clear();
}

void CAssignDlg::Run(QWidget* parent, const CDeviceTable& listed, std::function<void()> rescan) {
    CAssignDlg dialog(listed, std::move(rescan), parent);
    dialog.exec();
}

QWidget* CAssignDlg::MakeAddressRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // textEdited comes from typing and not from setText. That matters while the row is being
    // built: ForgetPlan uses m_btnAssign, which the constructor creates only after this row.
    const auto add = [&](const char* label) {
        layout->addWidget(new QLabel(QString::fromLatin1(label), row));
        auto* edit = new CIpAddressEdit(row);
        layout->addWidget(edit);
        for (int i = 0; i < 4; ++i)
            connect(edit->Field(i), &QLineEdit::textEdited, this, [this] { ForgetPlan(); });
        return edit;
    };
    m_firstIp = add("First address:");
    m_netmask = add("Netmask:");
    m_gateway = add("Gateway:");
    m_netmask->SetAddress(ConfigureForm{}.netmask);
    m_btnPlan = new QPushButton(QStringLiteral("Plan"), row);
    layout->addWidget(m_btnPlan);
    return row;
}

void CAssignDlg::FillChecklist() {
    // m_rows and the tree items share one order, and MakePlan matches them by index; sorting the
    // tree alone would tick the wrong devices.
    m_rows = CAssignChecklist::Rows(m_listed);
    // Setting the check states would otherwise emit itemChanged and run ForgetPlan for each row.
    const QSignalBlocker quiet(m_checklist);
    for (const AssignChecklistRow& row : m_rows) {
        auto* item = new QTreeWidgetItem(
            m_checklist, {Text(row.mac), Text(row.address), Text(row.name), Text(row.version)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(0, row.ticked ? Qt::Checked : Qt::Unchecked);
    }
    for (int column = 0; column < m_checklist->columnCount(); ++column)
        m_checklist->resizeColumnToContents(column);
}

void CAssignDlg::ShowMessage(const QString& text) { m_message->setText(text); }

// Only the right to assign is withdrawn; the table keeps its rows, so the results of a finished
// run stay readable.
void CAssignDlg::ForgetPlan() {
    m_bHasPlan = false;
    m_btnAssign->setEnabled(false);
}

// The old plan is dropped before any check, so each early return leaves Assign disabled and the
// table empty. True means a plan is stored and may be assigned.
bool CAssignDlg::MakePlan() {
    ForgetPlan();
    m_plan->setRowCount(0);
    for (int i = 0; i < m_checklist->topLevelItemCount(); ++i)
        m_rows[static_cast<size_t>(i)].ticked =
            m_checklist->topLevelItem(i)->checkState(0) == Qt::Checked;
    const std::vector<std::string> macs = CAssignChecklist::TickedMacs(m_rows);
    if (macs.empty()) {
        ShowMessage(QStringLiteral("Tick at least one device."));
        return false;
    }
    if (m_firstIp->IsBlank()) {
        ShowMessage(QStringLiteral("Give the first address."));
        return false;
    }
    CAssignPlan plan;
    std::string error;
    if (!CAssignPlan::Consecutive(macs, m_firstIp->GetAddress(), m_netmask->GetAddress(),
                                  m_gateway->GetAddress(), &plan, &error)) {
        ShowMessage(Text(error));
        return false;
    }
    // The row order matters after this: OnDevice uses the index in a job report as the table row.
    const std::vector<AssignPlanRow> rows = CAssignPlanRows::Rows(plan, m_listed);
    m_plan->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const AssignPlanRow& row = rows[static_cast<size_t>(r)];
        // The texts are indexed by column, so their order must follow the column constants from
        // kMac to kResult. The last is empty until the device's result comes in.
        const std::string cells[] = {row.mac,     row.currentIp, row.newIp, row.netmask,
                                     row.gateway, row.verdict,   ""};
        for (int column = kMac; column <= kResult; ++column)
            SetCell(m_plan, r, column, cells[column]);
        // A row that fails the settings check is coloured but not refused; the decision is left to
        // the question StartAssign asks.
        if (!row.sound) m_plan->item(r, kVerdict)->setForeground(QColor(160, 0, 0));
    }
    m_plan->resizeColumnsToContents();
    // The plan is stored with the question drawn from the same rows, so the user confirms exactly
    // what will be sent.
    m_currentPlan = plan;
    m_question = CAssignPlanRows::Question(rows);
    m_bHasPlan = true;
    m_btnAssign->setEnabled(true);
    ShowMessage(QStringLiteral("Type the devices' password and press Assign."));
    return true;
}

// Returns true only when a job has started; a refusal before that keeps the plan, so Assign can be
// pressed again.
bool CAssignDlg::StartAssign() {
    if (!m_bHasPlan || m_bRunning) return false;
    if (!m_question.empty() && !CSettingsWarning::Ask(this, Text(m_question))) {
        ShowMessage(QStringLiteral("Nothing sent."));
        return false;
    }
    // Tested after the question, so that a scan begun while it was open is noticed too.
    if (g_scanBusy.load() != 0) {
        ShowMessage(QStringLiteral("A scan is running: press Assign again when it has ended."));
        return false;
    }
    // The reports may outlive the dialog. A QPointer turns null when its object is destroyed, so a
    // late report does nothing instead of reaching a dead window.
    QPointer<CAssignDlg> self(this);
    CAssignJob::Reports reports;
    reports.line = [self](const std::string& line) {
        if (!self) return;
        self->m_log->show();
        self->m_log->addItem(Text(line));
        self->m_log->scrollToBottom();
    };
    reports.device = [self](size_t index, const std::string& oldIp, const std::string& result) {
        if (self) self->OnDevice(index, oldIp, result);
    };
    reports.finished = [self](const std::string& summary, bool sent) {
        if (self) self->OnFinished(summary, sent);
    };
    m_log->clear();
    m_log->hide();
    const platform::CSecretScope hold;  // no core dump while this frame holds the password
    std::string password = CPasswordField::Take(m_password);
    const bool started = CAssignJob::Start(m_currentPlan, password, m_bridge, reports);
    // Wiped before the result is looked at, so the local copy is cleared when the start failed as
    // well.
    platform::CSecretMemory::Wipe(password);
    if (!started) {
        ShowMessage(QStringLiteral("The run could not start: no thread."));
        return false;
    }
    SetRunning(true);
    ShowMessage(QStringLiteral("Assigning: each device in turn, then a scan checks it..."));
    return true;
}

// Shows the address the device was found at and its outcome; a report for a row the table does not
// have is ignored.
void CAssignDlg::OnDevice(size_t index, const std::string& oldIp, const std::string& result) {
    const int row = static_cast<int>(index);
    if (row >= m_plan->rowCount()) return;
    SetCell(m_plan, row, kCurrentIp, oldIp);
    SetCell(m_plan, row, kResult, result);
}

// The controls are released first, then the plan is dropped, which leaves Assign disabled until
// Plan is pressed again. The list is rescanned only if something was sent, and only if the caller
// gave a `rescan`.
void CAssignDlg::OnFinished(const std::string& summary, bool sent) {
    SetRunning(false);
    ForgetPlan();  // the devices have moved: a new run needs a new plan
    ShowMessage(Text(summary));
    if (sent && m_rescan) m_rescan();
}

// Locks the inputs so that the plan on screen stays the one being run. m_btnAssign is not in the
// list because its state follows the plan; StartAssign turns away a press during a run by testing
// m_bRunning.
void CAssignDlg::SetRunning(bool running) {
    m_bRunning = running;
    for (QWidget* w : std::initializer_list<QWidget*>{m_checklist, m_firstIp, m_netmask, m_gateway,
                                                      m_btnPlan, m_password, m_btnClose})
        w->setEnabled(!running);
}

// The Close button, Escape and the window's own close control all end up here, so this one test
// keeps the dialog open during a run.
void CAssignDlg::reject() {
    if (m_bRunning) return;  // the job reports here until it ends
    QDialog::reject();
}
