#include "gui/shared/settings_warning_text.h"

#include <cstring>

#include "discovery/device_table.h"
#include "discovery/settings_check.h"

std::vector<uint32_t> CSettingsWarningText::OtherAddresses(const CDeviceTable& table,
                                                           const CNetSettings& settings) {
    uint8_t mac[6] = {};
    settings.GetMac(mac);
    std::vector<uint32_t> addresses;
    for (int row = 0; row < table.RowCount(); ++row) {
        const CDeviceInfo* device = table.Device(row);
        uint8_t other[6] = {};
        device->GetMac(other);
        if (std::memcmp(mac, other, sizeof mac) != 0) addresses.push_back(device->GetIp());
    }
    return addresses;
}

std::string CSettingsWarningText::Compose(const CNetSettings& settings,
                                          const std::vector<uint32_t>& otherAddresses) {
    const std::vector<std::string> reasons = CheckNetSettings(
        settings.GetIp(), settings.GetNetmask(), settings.GetGateway(), otherAddresses);
    if (reasons.empty()) return {};
    std::string text = "These settings may leave the device unreachable:\n";
    for (const std::string& reason : reasons) text += "\n- " + reason;
    text += "\n\nSend them anyway?";
    return text;
}
