#pragma once
// What a UDP socket offers beyond the plain calls, for a scan over several interfaces: sending a
// datagram out of one chosen interface (no privilege needed), learning the interface each
// datagram arrived on, and the count of datagrams the kernel dropped because the socket's
// receive buffer was full. Where the system lacks one of them the call reports kSocketError (or
// false) and the caller goes on without it.
#include <cstddef>
#include <cstdint>

#include "platform/socket_api.h"

namespace platform {

// Makes every received datagram carry the index of the interface it arrived on
// (ReceivedDatagram::interfaceIndex).
int EnableArrivalInterface(SOCKET s);
// Makes received datagrams carry the socket's running drop count (ReceivedDatagram::dropCount).
int EnableDropCount(SOCKET s);
// Whether the system counts the datagrams it drops for a socket (Linux does, Windows does not).
bool CanCountDrops();
// The number of datagrams the kernel has dropped for this socket so far; false when unknown.
bool ReadDropCount(SOCKET s, uint32_t* drops);
// Asks for a receive buffer of `bytes`: beyond the system's cap when the process may
// (SO_RCVBUFFORCE), otherwise up to the cap. Returns 1 when the cap was passed by, 0 when the
// plain request was made, kSocketError when neither worked.
int RequestReceiveBuffer(SOCKET s, int bytes);
// The receive buffer the socket has now, in bytes as the system counts them; 0 when unknown.
int ReceiveBufferSize(SOCKET s);
// Sends one datagram out of the interface with this index (0: the route decides), also to the
// limited broadcast address, which then needs no route. The source address is the interface's.
int SendToInterface(SOCKET s, const void* data, int length, const Ipv4Endpoint& to,
                    unsigned interfaceIndex);

// How many neighbour (ARP) entries the system keeps at most, for all its network namespaces
// together (Linux); 0 where there is no such bound.
size_t NeighbourEntriesMax();

}  // namespace platform
