#pragma once
// The settings check of configure against the list of a scan: the device's current address and
// every reason why the new settings would cut it off or clash with another listed device.
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/device_table.h"

class CConfigureCheck {
public:
    // The current address of the device with this MAC text in `table`; false when it is not listed.
    static bool CurrentAddress(const CDeviceTable& table, const std::string& macText,
                               uint32_t* address);
    // The reasons against the settings (host order; gateway 0 for none), empty when sound. The
    // addresses of the other listed devices count as taken.
    static std::vector<std::string> Reasons(const CDeviceTable& table, const std::string& macText,
                                            uint32_t ip, uint32_t netmask, uint32_t gateway);
};
