#pragma once
// Sends one UDP datagram with an IP_PKTINFO record that picks how it leaves: out of the interface
// with this index (its address the source), or from this local address of a socket bound to
// every address. No privilege is needed. POSIX systems only; Windows has no such record for
// sending.
#include <cstdint>

#include "platform/socket_api.h"

namespace platform {

// `interfaceIndex` 0 and `source` 0 send a plain datagram; the route decides. The bytes sent,
// or kSocketError.
int SendWithPacketInfo(SOCKET s, const void* data, int length, const Ipv4Endpoint& to,
                       unsigned interfaceIndex, uint32_t source);

}  // namespace platform
