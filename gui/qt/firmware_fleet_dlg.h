#pragma once
// "Firmware to Several Devices...": a version pattern that ticks the rows whose version matches
// (as `kandrel-cli firmware-upload --all-version` chooses), the firmware file (*.bin), read
// once for every device, and the checklist run (CFleetDlg) that uploads it to the ticked ones.
#include "gui/qt/fleet_dlg.h"

class QLineEdit;

class CFirmwareFleetDlg : public CFleetDlg {
    Q_OBJECT
public:
    explicit CFirmwareFleetDlg(const CDeviceTable& table, QWidget* parent = nullptr);

    QLineEdit* PatternEdit() const { return m_pattern; }
    QLineEdit* FileEdit() const { return m_file; }
    // Ticks the rows whose version matches the pattern now in the field.
    void ApplyPattern();
    // Asks for the firmware file with the file dialog.
    void ChooseFile();

protected:
    bool MakeJobs(const std::vector<CDeviceInfo>& devices, std::vector<TransferJob>* jobs,
                  std::vector<std::string>* leadLines, QString* error) override;

private:
    QLineEdit* m_pattern = nullptr;
    QLineEdit* m_file = nullptr;
};
