/*
 * Adds a version pattern and a firmware file to the checklist dialog of its base class. Typing a
 * pattern rewrites the ticks in the table; the file name is only used when the base's Start asks
 * MakeJobs for the transfers. The base then runs those jobs and shows their progress.
 */
#include "gui/qt/firmware_fleet_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "gui/qt/file_dialog_provider.h"
#include "gui/qt/fleet_device_table.h"
#include "transfer/fleet/fleet_plan.h"

// The false makes the base list its rows unticked, so no device is chosen until the user or a
// pattern ticks it.
CFirmwareFleetDlg::CFirmwareFleetDlg(const CDeviceTable& table, QWidget* parent)
    : CFleetDlg(table, false, CFleetPlan::kUploaded, parent) {
    setWindowTitle(QStringLiteral("Firmware to Several Devices"));
    m_pattern = new QLineEdit(this);
    m_pattern->setPlaceholderText(QStringLiteral("for example T3300 V2.*"));
    m_pattern->setToolTip(QStringLiteral(
        "Ticks the devices whose version matches: * any text, ? one character, [...] one of a "
        "set, \\ takes the next character literally"));
    Form()->addRow(QStringLiteral("Version pattern:"), m_pattern);
    // textEdited is sent for the user's typing but not for setText, so code that fills the field
    // must call ApplyPattern itself.
    connect(m_pattern, &QLineEdit::textEdited, this, [this] { ApplyPattern(); });

    m_file = new QLineEdit(this);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    connect(browse, &QPushButton::clicked, this, [this] { ChooseFile(); });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(browse);
    Form()->addRow(QStringLiteral("Firmware file:"), fileRow);
}

// Rows() gives a copy, so the new ticks are worked out there and then written back row by row.
// During a run nothing happens, because the ticks are locked then.
void CFirmwareFleetDlg::ApplyPattern() {
    if (IsRunning()) return;
    auto rows = Table()->Rows();
    const int ticked = CFleetChecklist::TickByVersion(m_pattern->text().toStdString(), &rows);
    for (size_t row = 0; row < rows.size(); ++row) Table()->SetChecked(int(row), rows[row].checked);
    ShowMessage(
        m_pattern->text().isEmpty()
            ? QString()
            : QStringLiteral("The pattern matches %1 of %2 devices.").arg(ticked).arg(rows.size()));
}

void CFirmwareFleetDlg::ChooseFile() {
    FileDialogRequest request;
    request.m_strTitle = "Firmware File";
    request.m_filters = {{"Firmware (*.bin)", "*.bin"}, {"All Files (*.*)", "*.*"}};
    const auto path = CFileDialogProvider::Run(this, request);
    // A cancelled dialog leaves the file name already in the field.
    if (path) m_file->setText(QString::fromStdString(*path));
}

// Called before the base changes its log or row states, so a false return with `error` set leaves
// the last run's results on show.
bool CFirmwareFleetDlg::MakeJobs(const std::vector<CDeviceInfo>& devices,
                                 std::vector<TransferJob>* jobs,
                                 std::vector<std::string>* leadLines, QString* error) {
    const std::string path = m_file->text().toStdString();
    if (path.empty()) {
        *error = QStringLiteral("Choose the firmware file first.");
        return false;
    }
    CFleetPlan::Image image;
    std::string reason;
    // The file is read before the loop, so all jobs get the same image even if the file changes
    // during the run.
    if (!CFleetPlan::ReadFirmware(path, leadLines, &image, &reason)) {
        *error = QString::fromStdString(reason);
        return false;
    }
    // One job per device, in the order given: the base finds a job's table row by its index.
    for (const CDeviceInfo& device : devices)
        jobs->push_back(CFleetPlan::FirmwareJob(device, path, image));
    return true;
}
