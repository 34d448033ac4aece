/*
 * Turns a command's DEVICE argument into an address or a MAC text and finds the row it names.
 * Parse must run first, since the other methods compare against the form it settled on. FindRow
 * looks at the table's rows alone, while Resolve starts from the replies and reads the table only
 * once a single MAC at a single address remains.
 */
#include "discovery/model/device_target.h"

#include <algorithm>

#include "platform/address_text.h"
#include "platform/socket_api.h"

bool CDeviceTarget::Parse(const std::string& text, std::string* error) {
    m_text = text;
    // Cleared first, so an object parsed again as an address keeps no MAC from the earlier text.
    m_mac.clear();
    m_bByIp = platform::ParseIPv4(text.c_str(), &m_ip);
    if (m_bByIp) return true;
    uint8_t mac[6] = {};
    if (!ParseMacText(text, mac)) {
        *error = "'" + text + "' is neither a MAC nor an IP address";
        return false;
    }
    // Rewriting the six bytes gives one spelling, so the string comparisons hold for any accepted
    // input; the :: reaches the free function that the member MacText hides.
    m_mac = ::MacText(mac);
    return true;
}

bool CDeviceTarget::Matches(const CDeviceInfo& device) const {
    return m_bByIp ? device.GetIp() == m_ip : device.GetMacText() == m_mac;
}

int CDeviceTarget::FindRow(const CDeviceTable& table) const {
    for (int row = 0; row < table.RowCount(); ++row) {
        const CDeviceInfo* device = table.Device(row);
        if (device != nullptr && Matches(*device)) return row;
    }
    return -1;
}

CDeviceTarget::Match CDeviceTarget::Resolve(const CDeviceTable& table, const CReplyLog& replies,
                                            int* row, std::vector<std::string>* conflicts) const {
    conflicts->clear();
    // The MACs that answered as this target, each once.
    std::vector<std::string> macs;
    for (const CReplyLog::Reply& reply : replies.Replies()) {
        const bool named = m_bByIp ? reply.ip == m_ip : reply.mac == m_mac;
        if (named && std::find(macs.begin(), macs.end(), reply.mac) == macs.end()) {
            macs.push_back(reply.mac);
        }
    }
    if (macs.empty()) return Match::NotFound;
    // Every address each of them answered from, each pair once.
    for (const std::string& mac : macs) {
        const std::vector<std::string> lines = replies.DescribeAddresses(mac);
        conflicts->insert(conflicts->end(), lines.begin(), lines.end());
    }
    // Two MACs at the target's address, or one MAC at two addresses, give at least two lines.
    if (conflicts->size() > 1) return Match::Ambiguous;
    conflicts->clear();
    for (int i = 0; i < table.RowCount(); ++i) {
        const CDeviceInfo* device = table.Device(i);
        if (device != nullptr && device->GetMacText() == macs.front()) {
            *row = i;
            return Match::Found;
        }
    }
    return Match::NotFound;
}
