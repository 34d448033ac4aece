#pragma once
// Where a device's reply came from, beyond what its record holds: the interface it arrived on and
// whether the device's address lies inside that interface's subnet (outside it, the device is
// listed but its web page may not open from here). Unknown interfaces count as inside.
#include <string>

struct DeviceOrigin {
    std::string interfaceName;  // empty when the system did not say
    unsigned interfaceIndex = 0;
    bool inSubnet = true;
};
