// Which addresses a sweep for lost replies asks: each interface's own subnet once, without its
// network and broadcast addresses and the interface's own address; subnets larger than /16 named
// instead of swept.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "discovery/scan/subnet_sweep.h"

namespace {

constexpr uint32_t Ip(int a, int b, int c, int d) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

// Builds an interface that is up and can broadcast, so a row varies just the name, address and
// netmask. The index is 2 for each one, even where a row holds several interfaces.
platform::NetInterface Interface(const char* name, uint32_t address, uint32_t netmask) {
    platform::NetInterface item;
    item.name = name;
    item.index = 2;
    item.address = address;
    item.netmask = netmask;
    item.up = true;
    item.canBroadcast = true;
    return item;
}

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(SubnetSweepTest, AsksEachSubnetOnceAroundTheOwnAddress) {
    const uint32_t mask24 = Ip(255, 255, 255, 0);
    struct Case {
        const char* name;
        std::vector<platform::NetInterface> interfaces;
        // Pairs of first and last address, both included; a single address has the same value
        // twice.
        Ranges ranges;
        // Interface name, then the subnet with its prefix length, or with the full netmask if that
        // has holes.
        std::vector<std::string> tooLarge;
    };
    const Case cases[] = {
        {"a /24, own address inside",
         {Interface("eth0", Ip(198, 18, 1, 20), mask24)},
         {{Ip(198, 18, 1, 1), Ip(198, 18, 1, 19)}, {Ip(198, 18, 1, 21), Ip(198, 18, 1, 254)}},
         {}},
        {"own address first",
         {Interface("eth0", Ip(198, 18, 1, 1), mask24)},
         {{Ip(198, 18, 1, 2), Ip(198, 18, 1, 254)}},
         {}},
        {"own address last",
         {Interface("eth0", Ip(198, 18, 1, 254), mask24)},
         {{Ip(198, 18, 1, 1), Ip(198, 18, 1, 253)}},
         {}},
        {"a /16 is swept",
         {Interface("eth0", Ip(198, 18, 0, 1), Ip(255, 255, 0, 0))},
         {{Ip(198, 18, 0, 2), Ip(198, 18, 255, 254)}},
         {}},
        {"a /15 is not",
         {Interface("eth0", Ip(198, 18, 0, 1), Ip(255, 254, 0, 0))},
         {},
         {"eth0 198.18.0.0/15"}},
        {"loopback's /8 is not",
         {Interface("lo", Ip(127, 0, 0, 1), Ip(255, 0, 0, 0))},
         {},
         {"lo 127.0.0.0/8"}},
        {"a netmask with holes is not",
         {Interface("eth0", Ip(10, 1, 2, 3), Ip(255, 255, 0, 255))},
         {},
         {"eth0 10.1.0.3/255.255.0.255"}},
        {"two addresses in one subnet: swept once",
         {Interface("eth0", Ip(198, 18, 1, 1), mask24),
          Interface("eth0", Ip(198, 18, 1, 9), mask24)},
         {{Ip(198, 18, 1, 2), Ip(198, 18, 1, 254)}},
         {}},
        {"two interfaces",
         {Interface("eth0", Ip(198, 18, 1, 1), Ip(255, 255, 255, 252)),
          Interface("eth1", Ip(198, 18, 2, 1), Ip(255, 255, 255, 248)),
          Interface("wan0", Ip(10, 0, 0, 1), Ip(255, 0, 0, 0))},
         {{Ip(198, 18, 1, 2), Ip(198, 18, 1, 2)}, {Ip(198, 18, 2, 2), Ip(198, 18, 2, 6)}},
         {"wan0 10.0.0.0/8"}},
        {"a /31 has no network or broadcast address",
         {Interface("p2p0", Ip(198, 18, 3, 0), Ip(255, 255, 255, 254))},
         {{Ip(198, 18, 3, 1), Ip(198, 18, 3, 1)}},
         {}},
        {"a /32 holds only the own address",
         {Interface("eth0", Ip(198, 18, 4, 1), 0xFFFFFFFFu)},
         {},
         {}},
    };
    for (const Case& c : cases) {
        // The plan depends on the list passed in, so no row needs a real network interface.
        const CSubnetSweep::Plan plan = CSubnetSweep::PlanFor(c.interfaces);
        Ranges ranges;
        // Turned into pairs, which compare with == and which the test library can print.
        for (const CAddressRange& range : plan.ranges)
            ranges.emplace_back(range.First(), range.Last());
        EXPECT_EQ(ranges, c.ranges) << c.name;
        EXPECT_EQ(plan.tooLarge, c.tooLarge) << c.name;
    }
}

TEST(SubnetSweepTest, PrefixLengths) {
    EXPECT_EQ(CSubnetSweep::PrefixLength(0xFFFFFFFFu), 32);
    EXPECT_EQ(CSubnetSweep::PrefixLength(Ip(255, 255, 192, 0)), 18);
    EXPECT_EQ(CSubnetSweep::PrefixLength(0), 0);
    EXPECT_EQ(CSubnetSweep::PrefixLength(Ip(255, 0, 255, 0)), -1);
}

}  // namespace
