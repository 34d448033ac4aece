/*
 * Weighs new network settings against a scanned device list and puts the outcome into words. One
 * list of reasons drives both the decision to send and the verdict line, and an empty list means
 * no objection.
 */
#include "cli/configure/configure_check.h"

#include "discovery/model/settings_check.h"

bool CConfigureCheck::CurrentAddress(const CDeviceTable& table, const std::string& macText,
                                     uint32_t* address) {
    const int row = table.RowOfMac(macText);
    // The output address is left untouched when the MAC is not listed, so callers must test the
    // result first.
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
    // Forcing returns before the loop, so the overridden reasons are not written here; Verdict
    // puts them in its line instead.
    if (force) return true;
    for (const std::string& reason : reasons) err << prefix << reason << "\n";
    if (!reasons.empty()) err << prefix << "nothing sent; --force sends it anyway\n";
    return reasons.empty();
}

std::string CConfigureCheck::Verdict(const std::vector<std::string>& reasons) {
    if (reasons.empty()) return "Settings check: nothing against these settings.";
    std::string line = "Settings check: sent anyway (--force) despite";
    // Reasons "a" and "b" end the line as "despite a; b."
    for (size_t i = 0; i < reasons.size(); ++i) line += (i == 0 ? " " : "; ") + reasons[i];
    return line + ".";
}
