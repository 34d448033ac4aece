/*
 * Stores the interface for the next configure scan in CScanReach and returns its name. A choice is
 * made only if several interfaces are in reach and the MAC has a row in the scanned table.
 */
#include "discovery/scan/configure_route.h"

#include "discovery/scan/scan_reach.h"
#include "platform/endpoints.h"
#include "platform/interface_list.h"

namespace {

// How many interfaces a broadcast would leave by.
size_t InterfacesInReach(const CScanReach& reach) {
    if (!reach.interfaces.empty()) return reach.interfaces.size();
    if (platform::g_endpoints.broadcast != 0xFFFFFFFFu) return 1;  // the override address
    return platform::CInterfaceList::BroadcastCapable(platform::CInterfaceList::Query()).size();
}

}  // namespace

std::string CConfigureRoute::Choose(const CDeviceTable& scanned, const std::string& macText) {
    // Cleared before the early returns, so that a choice made for another device does not outlive
    // them.
    CScanReach::SetConfigureInterface("");
    if (InterfacesInReach(CScanReach::Current()) <= 1) return "";
    const int row = scanned.RowOfMac(macText);
    if (row < 0) return "";
    const std::string chosen = scanned.Origin(row).interfaceName;
    CScanReach::SetConfigureInterface(chosen);
    return chosen;
}
