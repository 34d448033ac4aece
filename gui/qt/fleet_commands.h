#pragma once
// The window menu's runs over many devices: "Firmware to Several Devices..." and "Backup
// Configurations...", each a modal dialog over the devices the list holds when it opens.
#include <QList>

class QAction;
class QWidget;
class CDeviceTable;

class CFleetCommands {
public:
    static constexpr const char* kFirmwareEntry = "Firmware to Several Devices...";
    static constexpr const char* kBackupEntry = "Backup Configurations...";

    // Both entries, children of `window`; `table` must outlive them.
    static QList<QAction*> Create(QWidget* window, const CDeviceTable& table);
};
