#pragma once
// One IPv4 address of a network interface, as the system lists it. Addresses in host order.
#include <cstdint>
#include <string>

namespace platform {

struct NetInterface {
    std::string name;        // "eth0"
    unsigned index = 0;      // the system's interface index (0: unknown)
    uint32_t address = 0;    // the interface's own address
    uint32_t netmask = 0;    // its subnet mask
    uint32_t broadcast = 0;  // its directed broadcast address (0 when it has none)
    bool up = false;
    bool loopback = false;
    bool canBroadcast = false;

    // Whether `ip` lies inside this interface's subnet.
    bool Contains(uint32_t ip) const { return (ip & netmask) == (address & netmask); }
};

}  // namespace platform
