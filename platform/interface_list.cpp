/*
 * Lists the machine's IPv4 addresses and selects from such a list. Query, built here except on
 * Windows, turns the getifaddrs chain into entries with host-order addresses. BroadcastCapable and
 * FindByIndex work only on the list they are given, so one Query result can serve both.
 */
#include "platform/interface_list.h"

#include <algorithm>

#ifndef _WIN32
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#endif

#include "platform/byte_order.h"

namespace platform {

#ifndef _WIN32
namespace {

// A missing or non-IPv4 address becomes 0.
uint32_t AddressOf(const sockaddr* addr) {
    if (addr == nullptr || addr->sa_family != AF_INET) return 0;
    return NetToHost32(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
}

}  // namespace
#endif

#ifndef _WIN32
// Windows: interface_list_win32.cpp.
std::vector<NetInterface> CInterfaceList::Query() {
    std::vector<NetInterface> result;
    ifaddrs* list = nullptr;
    // A failure looks the same to the caller as a machine without IPv4 addresses.
    if (getifaddrs(&list) != 0) return result;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        NetInterface item;
        item.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        // 0 when the name no longer belongs to an interface; BroadcastCapable drops such entries.
        item.index = if_nametoindex(item.name.c_str());
        item.address = AddressOf(entry->ifa_addr);
        item.netmask = AddressOf(entry->ifa_netmask);
        // IFF_UP alone only means enabled; IFF_RUNNING is also needed, as it is missing when, say,
        // the cable is unplugged.
        item.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        item.canBroadcast = (entry->ifa_flags & IFF_BROADCAST) != 0;
        // On a point-to-point link this field holds the peer's address instead, so it is read only
        // with IFF_BROADCAST set.
        if (item.canBroadcast) item.broadcast = AddressOf(entry->ifa_broadaddr);
        result.push_back(std::move(item));
    }
    freeifaddrs(list);
    return result;
}
#endif

std::vector<NetInterface> CInterfaceList::BroadcastCapable(const std::vector<NetInterface>& all) {
    std::vector<NetInterface> result;
    for (const NetInterface& item : all) {
        if (!item.up || item.loopback || !item.canBroadcast || item.index == 0) continue;
        // Addresses of one interface share its index: two entries with index 2 leave only the
        // first.
        const bool seen = std::any_of(result.begin(), result.end(), [&](const NetInterface& other) {
            return other.index == item.index;
        });
        if (!seen) result.push_back(item);
    }
    return result;
}

std::optional<NetInterface> CInterfaceList::FindByIndex(const std::vector<NetInterface>& all,
                                                        unsigned index) {
    for (const NetInterface& item : all) {
        if (item.index == index) return item;
    }
    return std::nullopt;
}

}  // namespace platform
