/*
 * Derives a device row's tooltip and warning icon from the table's record of where the reply came
 * from and from shared IP addresses. Data answers per cell and role and calls Warning for the IP
 * column, so the icon and its explanation rest on the same test.
 */
#include "gui/qt/device_list/device_reach_marks.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

// Does not check `row` itself; Data does so before calling it.
QString CDeviceReachMarks::Warning(const CDeviceTable& table, int row) {
    const DeviceOrigin& origin = table.Origin(row);
    QStringList reasons;
    if (!origin.inSubnet) {
        reasons << QStringLiteral(
                       "Outside the subnet of interface %1: its web page may not open from here.")
                       .arg(QString::fromStdString(origin.interfaceName));
    }
    if (table.HasIpConflict(row)) {
        reasons << QStringLiteral("Another listed device uses the same IP address.");
    }
    return reasons.join('\n');
}

QVariant CDeviceReachMarks::Data(const CDeviceTable& table, int row, int column, int role) {
    if (row < 0 || row >= table.RowCount()) return {};
    if (role == Qt::ToolTipRole) {
        const std::string& name = table.Origin(row).interfaceName;
        QString tip = name.empty()
                          ? QString()
                          : QStringLiteral("Interface: %1").arg(QString::fromStdString(name));
        if (column == CDeviceTable::kColumnIp) {
            const QString warning = Warning(table, row);
            // The warning goes above the interface line: an address conflict reads "Another listed
            // device uses the same IP address.", then "Interface: eth0".
            if (!warning.isEmpty()) tip = tip.isEmpty() ? warning : warning + '\n' + tip;
        }
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role == Qt::DecorationRole && column == CDeviceTable::kColumnIp &&
        !Warning(table, row).isEmpty()) {
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
    return {};
}
