/*
 * Builds an assign plan device by device and gathers the objections a scanned list raises against
 * it. Consecutive hands out addresses through Add, which refuses a repeated MAC; ReasonsByEntry
 * judges each entry, and Reasons flattens its result into one list. Entries and listed devices are
 * matched by MAC text, so both sides have to spell a MAC the same way.
 */
#include "discovery/assign/assign_plan.h"

#include <algorithm>
#include <map>

#include "discovery/model/settings_check.h"
#include "platform/address_text.h"

bool CAssignPlan::Add(const uint8_t* mac, uint32_t ip, uint32_t netmask, uint32_t gateway) {
    Entry entry;
    std::copy(mac, mac + 6, entry.mac);
    entry.macText = MacText(mac);
    // The set is asked before m_entries grows, so a refused duplicate leaves the first entry for
    // that MAC in force.
    if (!m_macs.insert(entry.macText).second) return false;
    entry.ip = ip;
    entry.netmask = netmask;
    entry.gateway = gateway;
    m_entries.push_back(entry);
    return true;
}

bool CAssignPlan::Consecutive(const std::vector<std::string>& macs, uint32_t firstIp,
                              uint32_t netmask, uint32_t gateway, CAssignPlan* plan,
                              std::string* error) {
    const uint32_t network = firstIp & netmask;
    const uint32_t broadcast = network | ~netmask;
    // A /31 or /32 has no broadcast address of its own: both of a /31's addresses are usable.
    const uint32_t last = ~netmask <= 1 ? broadcast : broadcast - 1;
    // All additions go to a copy that replaces *plan at the very end; the copy also holds the
    // earlier entries, so a MAC planned before counts as a repeat.
    CAssignPlan made = *plan;
    for (size_t i = 0; i < macs.size(); ++i) {
        uint8_t mac[6] = {};
        if (!ParseMacText(macs[i], mac)) {
            *error = "'" + macs[i] + "' is not a MAC address";
            return false;
        }
        const uint64_t ip = uint64_t{firstIp} + i;
        // The network is compared too because a netmask with gaps in its bits can put an address
        // below `last` into another network.
        if (ip > last || (static_cast<uint32_t>(ip) & netmask) != network) {
            *error = "consecutive addresses from " + DottedAddress(firstIp) + " for " +
                     std::to_string(macs.size()) + (macs.size() == 1 ? " device" : " devices") +
                     " run past the subnet " + DottedAddress(network) + "/" +
                     DottedAddress(netmask) + " (its broadcast address is " +
                     DottedAddress(broadcast) + ")";
            return false;
        }
        if (!made.Add(mac, static_cast<uint32_t>(ip), netmask, gateway)) {
            *error = MacText(mac) + " is named more than once";
            return false;
        }
    }
    *plan = made;
    return true;
}

std::vector<std::vector<std::string>> CAssignPlan::ReasonsByEntry(
    const CDeviceTable& listed) const {
    std::vector<std::vector<std::string>> reasons(m_entries.size());
    std::map<uint32_t, std::string> planned;    // address -> the first MAC planned for it
    std::multimap<uint32_t, std::string> used;  // address -> each listed MAC there
    for (int row = 0; row < listed.RowCount(); ++row) {
        used.emplace(listed.Device(row)->GetIp(), listed.Device(row)->GetMacText());
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        // The other listed devices at the planned address: all that the check looks for.
        std::vector<uint32_t> others;
        const auto [from, to] = used.equal_range(entry.ip);
        for (auto at = from; at != to; ++at) {
            // A device that already sits at its planned address does not block itself.
            if (at->second != entry.macText) others.push_back(at->first);
        }
        reasons[i] = CheckNetSettings(entry.ip, entry.netmask, entry.gateway, others);
        // emplace keeps the first MAC: with A, B and C planned for one address, B and C each get a
        // reason naming A, and A gets none.
        const auto [first, added] = planned.emplace(entry.ip, entry.macText);
        if (!added) {
            reasons[i].push_back("the address " + DottedAddress(entry.ip) + " is planned for " +
                                 first->second + " too");
        }
    }
    return reasons;
}

std::vector<std::string> CAssignPlan::Reasons(const CDeviceTable& listed) const {
    const std::vector<std::vector<std::string>> byEntry = ReasonsByEntry(listed);
    std::vector<std::string> reasons;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        for (const std::string& reason : byEntry[i])
            reasons.push_back(m_entries[i].macText + ": " + reason);
    }
    return reasons;
}

std::vector<std::string> CAssignPlan::UnconfiguredMacs(const CDeviceTable& listed) {
    std::vector<std::string> macs;
    for (int row = 0; row < listed.RowCount(); ++row) {
        const CDeviceInfo* device = listed.Device(row);
        if (device->IsUnconfigured()) macs.push_back(device->GetMacText());
    }
    // Sorting makes the result independent of the column the table is sorted by.
    std::sort(macs.begin(), macs.end());
    return macs;
}
