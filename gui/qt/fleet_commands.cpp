/*
 * Makes the two menu actions; each builds its dialog on the stack when triggered, so every opening
 * starts afresh. The table is captured by reference and read at that moment, not when the menu is
 * made.
 */
#include "gui/qt/fleet_commands.h"

#include <QAction>

#include "gui/qt/backup_dlg.h"
#include "gui/qt/firmware_fleet_dlg.h"

QList<QAction*> CFleetCommands::Create(QWidget* window, const CDeviceTable& table) {
    auto* firmware = new QAction(QString::fromLatin1(kFirmwareEntry), window);
    QObject::connect(firmware, &QAction::triggered, window, [window, &table] {
        CFirmwareFleetDlg dialog(table, window);
        dialog.exec();
    });
    auto* backup = new QAction(QString::fromLatin1(kBackupEntry), window);
    QObject::connect(backup, &QAction::triggered, window, [window, &table] {
        CBackupDlg dialog(table, window);
        dialog.exec();
    });
    return {firmware, backup};
}
