#pragma once
// The IPv4 interfaces of this machine: every address of every interface, read fresh on each call
// (interfaces come and go while the tool runs). An interface with several addresses appears once
// per address.
#include <optional>
#include <string>
#include <vector>

#include "platform/net_interface.h"

namespace platform {

class CInterfaceList {
public:
    // Every IPv4 address of every interface; empty when the system cannot list them.
    static std::vector<NetInterface> Query();
    // Those a discovery broadcast can leave by: up, not loopback, able to broadcast. One entry
    // per interface (its first address), in the system's order.
    static std::vector<NetInterface> BroadcastCapable(const std::vector<NetInterface>& all);
    // The first entry with this interface index.
    static std::optional<NetInterface> FindByIndex(const std::vector<NetInterface>& all,
                                                   unsigned index);
};

}  // namespace platform
