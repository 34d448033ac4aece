/*
 * Puts a folder row into the base dialog's form and turns the devices it is handed into backup
 * jobs, one per device in the order given. The folder is checked before the first job is made, so
 * a false return leaves the job list as it was and puts the reason in error.
 */
#include "gui/qt/backup_dlg.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <ctime>

#include "platform/writable_target.h"
#include "transfer/fleet/fleet_plan.h"

CBackupDlg::CBackupDlg(const CDeviceTable& table, QWidget* parent)
    : CFleetDlg(table, true, CFleetPlan::kSaved, parent) {
    setWindowTitle(QStringLiteral("Backup Configurations"));
    m_folder = new QLineEdit(this);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    connect(browse, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(browse);
    Form()->addRow(QStringLiteral("Folder:"), folderRow);
}

void CBackupDlg::ChooseFolder() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Backup Folder"), m_folder->text());
    // Cancelling the chooser gives an empty string, and the folder entered before stays.
    if (!folder.isEmpty()) m_folder->setText(folder);
}

bool CBackupDlg::MakeJobs(const std::vector<CDeviceInfo>& devices, std::vector<TransferJob>* jobs,
                          std::vector<std::string>*, QString* error) {
    const std::string folder = m_folder->text().toStdString();
    if (folder.empty()) {
        *error = QStringLiteral("Choose the folder first.");
        return false;
    }
    std::string reason;
    if (!CWritableTarget::CheckFolder(folder, &reason)) {
        *error = QString::fromStdString(reason);
        return false;
    }
    // One clock reading for the whole batch, so names made across midnight UTC still carry the
    // same day.
    const std::time_t now = std::time(nullptr);
    for (const CDeviceInfo& device : devices)
        jobs->push_back(CFleetPlan::BackupJob(
            device, CFleetPlan::BackupPath(folder, device.GetMacText(), now)));
    return true;
}
