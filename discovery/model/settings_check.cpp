/*
 * Collects its findings as sentences instead of stopping at the first, so one call can report
 * several. CheckNetSettings judges the netmask, leaves the address and its place in the subnet to
 * CheckAddress, then compares the gateway and the other devices' addresses. The shifts and masks
 * rely on host order, with the first octet on top.
 */
#include "discovery/model/settings_check.h"

#include <algorithm>

#include "discovery/model/device_info.h"

namespace {

std::string Dotted(uint32_t address) {
    return address == 0 ? "0.0.0.0" : CDeviceInfo::FormatAddress(address);
}

bool IsContiguous(uint32_t netmask) {
    // Ones from the top, then zeros: the inverted mask plus one is a power of two.
    const uint32_t host = ~netmask;
    return (host & (host + 1)) == 0;
}

void CheckAddress(uint32_t ip, uint32_t netmask, std::vector<std::string>* reasons) {
    const std::string text = "the address " + Dotted(ip);
    if (ip == 0) reasons->push_back(text + " is unspecified");
    if (ip == 0xFFFFFFFFu) reasons->push_back(text + " is the limited broadcast address");
    if ((ip >> 24) == 127) reasons->push_back(text + " is a loopback address");
    if ((ip >> 28) == 0xE) reasons->push_back(text + " is a multicast address");
    // The subnet tests below need a usable netmask, and these two addresses already have their
    // reason.
    if (ip == 0 || ip == 0xFFFFFFFFu || netmask == 0 || !IsContiguous(netmask)) return;
    // A /31 or /32 has no network or broadcast address of its own.
    if (~netmask <= 1) return;
    if ((ip & ~netmask) == 0) {
        reasons->push_back(text + " is the network address of its subnet " + Dotted(ip & netmask));
    } else if ((ip | netmask) == 0xFFFFFFFFu) {
        reasons->push_back(text + " is the broadcast address of its subnet " +
                           Dotted(ip & netmask));
    }
}

}  // namespace

std::vector<std::string> CheckNetSettings(uint32_t ip, uint32_t netmask, uint32_t gateway,
                                          const std::vector<uint32_t>& otherAddresses) {
    std::vector<std::string> reasons;
    if (netmask == 0) {
        reasons.push_back("the netmask 0.0.0.0 leaves no subnet");
    } else if (!IsContiguous(netmask)) {
        reasons.push_back("the netmask " + Dotted(netmask) + " is not contiguous");
    }
    CheckAddress(ip, netmask, &reasons);
    if (gateway != 0) {
        // Tested first, since a gateway equal to the address would pass the subnet test below.
        // With a netmask of 0 that test compares 0 with 0 and adds nothing.
        if (gateway == ip) {
            reasons.push_back("the gateway " + Dotted(gateway) + " is the device's own address");
        } else if ((gateway & netmask) != (ip & netmask)) {
            reasons.push_back("the gateway " + Dotted(gateway) + " lies outside the subnet " +
                              Dotted(ip & netmask) + "/" + Dotted(netmask));
        }
    }
    if (ip != 0 &&
        std::find(otherAddresses.begin(), otherAddresses.end(), ip) != otherAddresses.end()) {
        reasons.push_back("the address " + Dotted(ip) + " is used by another listed device");
    }
    return reasons;
}
