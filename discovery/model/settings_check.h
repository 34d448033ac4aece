#pragma once
// Checks new network settings before they are sent, so that a typing slip cannot cut a device
// off the network. Shared by the configure dialog and the command line.
#include <cstdint>
#include <string>
#include <vector>

// Every reason why `ip`/`netmask`/`gateway` (host order) would leave the device unreachable or
// clash with the network; empty when the settings are sound. A gateway of 0 means none.
// `otherAddresses` are the addresses of the other listed devices (not the one configured).
std::vector<std::string> CheckNetSettings(uint32_t ip, uint32_t netmask, uint32_t gateway,
                                          const std::vector<uint32_t>& otherAddresses);
