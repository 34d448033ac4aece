/*
 * Runs CheckNetSettings over a table of addresses, netmasks, gateways and other devices' addresses
 * and compares the complete list of reasons it returns. An empty expected list means the settings
 * are accepted. The lists are compared as whole vectors, so wording, number and order of the
 * reasons all count; where a row expects two, the one about the netmask comes first.
 */
#include "discovery/model/settings_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the first octet in the top byte, so Ip(192, 168, 1, 20) is 0xC0A80114. Each octet becomes
// unsigned before its shift, since 128 or more shifted by 24 would reach the sign bit of an int.
constexpr uint32_t Ip(int a, int b, int c, int d) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

struct Case {
    const char* name;
    // A gateway of 0 means that none is set and gives no reason.
    uint32_t ip, netmask, gateway;
    std::vector<uint32_t> others;
    std::vector<std::string> reasons;
};

TEST(CheckNetSettings, GivesEveryReasonOfACase) {
    const uint32_t mask24 = Ip(255, 255, 255, 0);
    const Case cases[] = {
        {"sound", Ip(192, 168, 1, 20), mask24, Ip(192, 168, 1, 1), {Ip(192, 168, 1, 21)}, {}},
        {"no gateway", Ip(10, 1, 2, 3), Ip(255, 0, 0, 0), 0, {}, {}},
        {"slash 31 has no network or broadcast address",
         Ip(10, 0, 0, 0),
         Ip(255, 255, 255, 254),
         Ip(10, 0, 0, 1),
         {},
         {}},
        {"slash 32", Ip(10, 0, 0, 7), 0xFFFFFFFFu, 0, {}, {}},
        {"limited broadcast with zero netmask",
         0xFFFFFFFFu,
         0,
         0,
         {},
         {"the netmask 0.0.0.0 leaves no subnet",
          "the address 255.255.255.255 is the limited broadcast address"}},
        {"holes in the netmask with the gateway outside",
         Ip(10, 1, 2, 3),
         Ip(255, 0, 255, 0),
         Ip(11, 0, 0, 1),
         {},
         {"the netmask 255.0.255.0 is not contiguous",
          "the gateway 11.0.0.1 lies outside the subnet 10.0.2.0/255.0.255.0"}},
        {"unspecified address", 0, mask24, 0, {}, {"the address 0.0.0.0 is unspecified"}},
        {"unspecified beside another device at 0.0.0.0",
         0,
         mask24,
         0,
         {0, Ip(192, 168, 1, 9)},
         {"the address 0.0.0.0 is unspecified"}},
        {"loopback",
         Ip(127, 0, 0, 5),
         Ip(255, 0, 0, 0),
         0,
         {},
         {"the address 127.0.0.5 is a loopback address"}},
        {"multicast",
         Ip(239, 1, 1, 1),
         mask24,
         0,
         {},
         {"the address 239.1.1.1 is a multicast address"}},
        {"network address",
         Ip(192, 168, 1, 0),
         mask24,
         0,
         {},
         {"the address 192.168.1.0 is the network address of its subnet 192.168.1.0"}},
        {"subnet broadcast",
         Ip(192, 168, 1, 255),
         mask24,
         0,
         {},
         {"the address 192.168.1.255 is the broadcast address of its subnet 192.168.1.0"}},
        {"gateway is the address",
         Ip(192, 168, 1, 20),
         mask24,
         Ip(192, 168, 1, 20),
         {},
         {"the gateway 192.168.1.20 is the device's own address"}},
        {"gateway in another subnet",
         Ip(192, 168, 1, 20),
         mask24,
         Ip(192, 168, 2, 1),
         {},
         {"the gateway 192.168.2.1 lies outside the subnet 192.168.1.0/255.255.255.0"}},
        {"address of another listed device",
         Ip(192, 168, 1, 20),
         mask24,
         0,
         {Ip(192, 168, 1, 9), Ip(192, 168, 1, 20)},
         {"the address 192.168.1.20 is used by another listed device"}},
    };
    for (const Case& c : cases) {
        // A mismatch is not fatal, so the remaining rows still run; the name tells which row
        // failed.
        EXPECT_EQ(CheckNetSettings(c.ip, c.netmask, c.gateway, c.others), c.reasons) << c.name;
    }
}

}  // namespace
