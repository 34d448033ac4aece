#pragma once
// The transfer commands of the main window: ask for a file, then run the transfer dialog for
// the selected device. No row selected: nothing happens; several rows: the file dialog shows
// and then nothing happens.
#include <cstdint>

class CDeviceSelection;
class QWidget;

class CTransferCommands {
public:
    // Neither reference is owned; both must outlive this object.
    CTransferCommands(QWidget& parent, const CDeviceSelection& selection);

    void UpdateFirmware();
    void DownloadConfig();
    void UploadConfig();

private:
    QWidget& m_parent;
    const CDeviceSelection& m_selection;
};
