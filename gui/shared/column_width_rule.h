#pragma once
// How wide the device list's columns are: each starts at its initial width; a scan's Clear puts
// every column but the row number back to it; each added row widens the columns of its texts to
// what the text needs and never narrows one. The window measures a text in its own font.
#include <array>

#include "discovery/model/device_table.h"

class CColumnWidthRule {
public:
    // The columns an added row may widen, in the order they are fitted.
    static constexpr std::array<int, 7> kFittedOnAdd = {
        CDeviceTable::kColumnIp,      CDeviceTable::kColumnDhcpName, CDeviceTable::kColumnMac,
        CDeviceTable::kColumnNetmask, CDeviceTable::kColumnGateway,  CDeviceTable::kColumnVersion,
        CDeviceTable::kColumnTime};

    static int InitialWidth(int column) { return CDeviceTable::InitialWidth(column); }
    // Whether a scan's Clear puts `column` back to its initial width (the number keeps its own).
    static bool ResetsOnClear(int column) { return column != CDeviceTable::kColumnNumber; }
    // The width a column of `current` pixels gets for a text that needs `needed`.
    static int Fitted(int current, int needed) { return needed > current ? needed : current; }
};
