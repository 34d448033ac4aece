#pragma once
// What an assign run is to do (kandrel-cli assign, the window's Assign Addresses): for each
// device, by MAC, its new address, netmask and gateway, in the order the devices are configured.
// Made from consecutive addresses or from a CSV file; checked as a whole against the list of a
// scan before anything is sent.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "discovery/model/device_table.h"

class CAssignPlan {
public:
    struct Entry {
        uint8_t mac[6] = {};
        std::string macText;  // as the list shows it ("02:00:00:00:00:0A")
        uint32_t ip = 0;      // host order
        uint32_t netmask = 0;
        uint32_t gateway = 0;  // 0: none (sent as 0.0.0.0)
    };

    // Adds a device; false when its MAC is in the plan already.
    bool Add(const uint8_t* mac, uint32_t ip, uint32_t netmask, uint32_t gateway);
    // Gives the MACs (texts ParseMacText reads) the addresses from `firstIp` on, in
    // order, after the devices `plan` holds already. false with a one-line reason, and `plan`
    // unchanged, when a MAC is unreadable or given twice, or when an address would leave the
    // subnet of `firstIp` or reach its broadcast address.
    static bool Consecutive(const std::vector<std::string>& macs, uint32_t firstIp,
                            uint32_t netmask, uint32_t gateway, CAssignPlan* plan,
                            std::string* error);

    const std::vector<Entry>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }

    // Every reason against the plan in a scan's list, each naming its device: the settings
    // check of each entry (the addresses of the other listed devices count as taken) and every
    // address planned for more than one device. O(n log n) in the plan and the list together.
    std::vector<std::string> Reasons(const CDeviceTable& listed) const;
    // The same reasons by entry (without the MAC before each), in the order of Entries().
    std::vector<std::vector<std::string>> ReasonsByEntry(const CDeviceTable& listed) const;
    // The MACs listed as "<UNCONFIGURED>" in `listed`, in ascending MAC order.
    static std::vector<std::string> UnconfiguredMacs(const CDeviceTable& listed);

private:
    std::vector<Entry> m_entries;
    std::set<std::string> m_macs;  // the MAC texts of the entries, for Add's check
};
