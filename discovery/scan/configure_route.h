#pragma once
// Picks the interface a configure request leaves by, for every front end: the one the device
// answered on in the scan that came before. Only when the request would otherwise leave by several
// interfaces (no override address, more than one interface in reach); a device that was not
// listed keeps the reach as it is.
#include <string>

#include "discovery/model/device_table.h"

class CConfigureRoute {
public:
    // Narrows the next configure scan to the interface where `macText` answered in `scanned`;
    // returns that interface (empty when none was needed or known).
    static std::string Choose(const CDeviceTable& scanned, const std::string& macText);
};
