#pragma once
// What the list shows about where a device answered: every row's tooltip names the interface,
// and the IP cell of a device outside that interface's subnet, or sharing its address with
// another listed device, carries a warning icon and a tooltip that says why. Show asks before it
// opens such a device's page.
#include <QString>
#include <QVariant>

#include "discovery/model/device_table.h"

class CDeviceReachMarks {
public:
    // The row's value for `role` in `column`, or an invalid QVariant when the list's own
    // data stands (every role but the tooltip and the IP cell's icon).
    static QVariant Data(const CDeviceTable& table, int row, int column, int role);
    // Why the IP cell is marked (one line per reason); empty when it is not.
    static QString Warning(const CDeviceTable& table, int row);
};
