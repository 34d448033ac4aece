#include "cli/configure/configure_check.h"

#include "discovery/model/settings_check.h"

bool CConfigureCheck::CurrentAddress(const CDeviceTable& table, const std::string& macText,
                                     uint32_t* address) {
    const int row = table.RowOfMac(macText);
    if (row < 0) return false;
    *address = table.Device(row)->GetIp();
    return true;
}

std::vector<std::string> CConfigureCheck::Reasons(const CDeviceTable& table,
                                                  const std::string& macText, uint32_t ip,
                                                  uint32_t netmask, uint32_t gateway) {
    return CheckNetSettings(ip, netmask, gateway, table.OtherAddresses(macText));
}

bool CConfigureCheck::Allowed(const std::vector<std::string>& reasons, bool force,
                              const std::string& prefix, std::ostream& err) {
    if (force) return true;
    for (const std::string& reason : reasons) err << prefix << reason << "\n";
    if (!reasons.empty()) err << prefix << "nothing sent; --force sends it anyway\n";
    return reasons.empty();
}
