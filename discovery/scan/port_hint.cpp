/*
 * Tells a held port from other bind failures by binding a probe socket to it and looking at the
 * error.
 */
#include "discovery/scan/port_hint.h"

#include "platform/socket_api.h"
#include "platform/socket_handle.h"

std::string CPortHint::ForHeldPort(uint16_t port) {
    if (port == 0) return {};
    platform::CSocketHandle probe(platform::CreateUdpSocket());
    if (!probe.IsValid()) return {};
    // A probe that binds shows the port is free by now.
    if (platform::BindIPv4(probe.Get(), {0, port}) == 0) return {};
    if (!platform::LastSocketErrorIsAddressInUse()) return {};
    return "UDP port " + std::to_string(port) +
           " is held by another program, probably another scan (a kandrel window, or "
           "kandrel-cli scan or watch): close it, or wait until it ends, and try again";
}
