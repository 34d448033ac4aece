#pragma once
// The unicast sweep that follows a broadcast round whose replies the kernel dropped: every
// address of each interface's own subnet (its network and broadcast addresses and the interface's
// own address left out) is asked once, paced like a range search, except the addresses whose
// devices answered already. Subnets larger than /16 are not swept; they are named instead. A
// device that answers only broadcasts (unconfigured, or outside the subnet) cannot be found this
// way: what it lost stays lost and is counted as before.
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/scan/address_range.h"
#include "platform/net_interface.h"

class CSubnetSweep {
public:
    static constexpr int kShortestPrefix = 16;  // a /16 is swept, a /15 is not

    struct Plan {
        std::vector<CAddressRange> ranges;  // the addresses to ask, each subnet once
        std::vector<std::string> tooLarge;  // "eth0 10.0.0.0/8" for each subnet not swept
    };

    // The sweep over the subnets of `interfaces` (each subnet once, however many addresses an
    // interface has in it).
    static Plan PlanFor(const std::vector<platform::NetInterface>& interfaces);
    // The prefix length of a contiguous netmask; -1 for one with holes.
    static int PrefixLength(uint32_t netmask);
};
