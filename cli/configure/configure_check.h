#pragma once
// The settings check of configure against the list of a scan: the device's current address and
// every reason why the new settings would cut it off or clash with another listed device.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "discovery/model/device_table.h"

class CConfigureCheck {
public:
    // The current address of the device with this MAC text in `table`; false when it is not listed.
    static bool CurrentAddress(const CDeviceTable& table, const std::string& macText,
                               uint32_t* address);
    // The reasons against the settings (host order; gateway 0 for none), empty when sound. The
    // addresses of the other listed devices count as taken.
    static std::vector<std::string> Reasons(const CDeviceTable& table, const std::string& macText,
                                            uint32_t ip, uint32_t netmask, uint32_t gateway);
    // Writes every reason on `err` after `prefix`, and a hint that --force sends anyway; true
    // when the request may go ahead (no reasons, or forced).
    // One line for a person about to give the password: no reasons, or how many were forced.
    static std::string Verdict(const std::vector<std::string>& reasons);
    static bool Allowed(const std::vector<std::string>& reasons, bool force,
                        const std::string& prefix, std::ostream& err);
};
