#pragma once
// Windows: takes one datagram that is already waiting with WSARecvMsg, so that the interface it
// arrived on (IP_PKTINFO, when the socket asked for it) comes with it. Falls back to a plain
// receive where the system does not offer WSARecvMsg.
#include <cstdint>

#include "platform/socket_api.h"

namespace platform {

// Fills `out` (length kSocketError for a failed or over-long receive) and returns its length.
int ReceiveMessage(SOCKET s, void* buffer, int size, ReceivedDatagram* out);

}  // namespace platform
