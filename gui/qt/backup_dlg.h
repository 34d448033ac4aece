#pragma once
// "Backup Configurations...": a folder, then the checklist run (CFleetDlg) that downloads each
// ticked device's configuration into it under the name `kandrel-cli backup` gives it (the
// device's MAC and the day in UTC). Every device that takes transfers starts ticked.
#include "gui/qt/fleet_dlg.h"

class QLineEdit;

class CBackupDlg : public CFleetDlg {
    Q_OBJECT
public:
    explicit CBackupDlg(const CDeviceTable& table, QWidget* parent = nullptr);

    QLineEdit* FolderEdit() const { return m_folder; }
    void ChooseFolder();

protected:
    bool MakeJobs(const std::vector<CDeviceInfo>& devices, std::vector<TransferJob>* jobs,
                  std::vector<std::string>* leadLines, QString* error) override;

private:
    QLineEdit* m_folder = nullptr;
};
