/*
 * Turns interface addresses into the unicast ranges a sweep asks, taking each subnet once and
 * listing by name those too large to sweep.
 */
#include "discovery/scan/subnet_sweep.h"

#include <algorithm>
#include <utility>

#include "platform/address_text.h"

int CSubnetSweep::PrefixLength(uint32_t netmask) {
    const uint32_t hosts = ~netmask;
    if ((hosts & (hosts + 1)) != 0) return -1;  // ones after a zero
    int length = 0;
    for (uint32_t bit = 0x80000000u; bit != 0 && (netmask & bit) != 0; bit >>= 1) ++length;
    return length;
}

CSubnetSweep::Plan CSubnetSweep::PlanFor(const std::vector<platform::NetInterface>& interfaces) {
    Plan plan;
    std::vector<std::pair<uint32_t, uint32_t>> seen;  // network and netmask of each subnet taken
    for (const platform::NetInterface& item : interfaces) {
        const uint32_t network = item.address & item.netmask;
        const auto subnet = std::make_pair(network, item.netmask);
        if (std::find(seen.begin(), seen.end(), subnet) != seen.end()) continue;
        seen.push_back(subnet);
        const int prefix = PrefixLength(item.netmask);
        // The -1 of a mask with gaps lands here too and is shown as a dotted mask instead of a
        // length.
        if (prefix < kShortestPrefix) {
            plan.tooLarge.push_back(
                item.name + " " + DottedAddress(network) + "/" +
                (prefix < 0 ? DottedAddress(item.netmask) : std::to_string(prefix)));
            continue;
        }
        uint32_t first = network;
        uint32_t last = network | ~item.netmask;
        if (prefix <= 30) {  // a /31 or /32 has no network or broadcast address
            ++first;
            --last;
        }
        // Around the interface's own address, which no device holds.
        if (item.address < first || item.address > last) {
            plan.ranges.emplace_back(first, last);
            continue;
        }
        if (item.address > first) plan.ranges.emplace_back(first, item.address - 1);
        if (item.address < last) plan.ranges.emplace_back(item.address + 1, last);
    }
    return plan;
}
