/*
 * Holds the device a user named by IP or MAC address and finds its row in a table. Parse must
 * succeed before Matches or FindRow, which compare by the kind of address it recorded.
 */
#include "cli/device_target.h"

#include "cli/cli_options.h"
#include "platform/socket_api.h"

bool CDeviceTarget::Parse(const std::string& text, std::string* error) {
    m_text = text;
    m_mac.clear();
    m_byIp = platform::ParseIPv4(text.c_str(), &m_ip);
    if (m_byIp) return true;
    uint8_t mac[6] = {};
    if (!CCliOptions::ParseMac(text, mac)) {
        *error = "'" + text + "' is neither a MAC nor an IP address";
        return false;
    }
    // Rebuilt from the six bytes and not kept as typed, because Matches compares the texts
    // exactly.
    m_mac = CCliOptions::MacText(mac);
    return true;
}

bool CDeviceTarget::Matches(const CDeviceInfo& device) const {
    return m_byIp ? device.GetIp() == m_ip : device.GetMacText() == m_mac;
}

int CDeviceTarget::FindRow(const CDeviceTable& table) const {
    for (int row = 0; row < table.RowCount(); ++row) {
        const CDeviceInfo* device = table.Device(row);
        if (device != nullptr && Matches(*device)) return row;
    }
    return -1;
}
