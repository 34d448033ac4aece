#pragma once
// Thin, portable wrappers over the operating system's socket calls. Addresses and ports are in
// host order here; the wrappers convert them to network order where the system expects it.
// Results follow the socket API: kSocketError (-1) on failure. The constants have names of their
// own so that they never meet Winsock's kInvalidSocket and kSocketError macros.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

#ifdef _WIN32
using SOCKET = std::uintptr_t;  // Winsock's SOCKET: unsigned, all bits set for none
inline constexpr SOCKET kInvalidSocket = ~SOCKET{0};
#else
using SOCKET = int;
inline constexpr SOCKET kInvalidSocket = -1;
#endif
inline constexpr int kSocketError = -1;

// An IPv4 address and port, both in host order.
struct Ipv4Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
};

SOCKET CreateTcpSocket();
SOCKET CreateUdpSocket();
// 0 on success, kSocketError otherwise.
int CloseSocket(SOCKET s);
int ConnectIPv4(SOCKET s, const Ipv4Endpoint& to);
int BindIPv4(SOCKET s, const Ipv4Endpoint& local);
int SetBroadcast(SOCKET s, bool enable);
int SetReuseAddress(SOCKET s, bool enable);
int SetReceiveBufferSize(SOCKET s, int bytes);
int SetSendBufferSize(SOCKET s, int bytes);
// Bounds every blocking send on the socket: a send that waits longer returns what went out so
// far (or fails when nothing did). Windows counts whole milliseconds, rounded up.
int SetSendTimeout(SOCKET s, long seconds, long microseconds);
// The locally bound endpoint, or nothing (port 0) on failure.
Ipv4Endpoint LocalEndpoint(SOCKET s);
int Listen(SOCKET s, int backlog);
// The next waiting connection, or kInvalidSocket.
SOCKET Accept(SOCKET s);
// Wakes every blocked wait on the socket (both directions shut down); used to end a worker early.
int ShutdownSocket(SOCKET s);

// select() on one socket: >0 ready, 0 time-out, kSocketError on failure.
int WaitReadable(SOCKET s, long seconds, long microseconds);
int WaitWritable(SOCKET s, long seconds, long microseconds);
// select() on `count` sockets at once: how many are readable (each marked in `ready`), 0 on a
// time-out, kSocketError on failure.
int WaitAnyReadable(const SOCKET* sockets, size_t count, long seconds, long microseconds,
                    bool* ready);

// One send/recv call. recv returns 0 when the peer closed the connection.
int SendSome(SOCKET s, const void* data, int length);
int ReceiveSome(SOCKET s, void* buffer, int length);

int SendTo(SOCKET s, const void* data, int length, const Ipv4Endpoint& to);
// Receives one datagram. A datagram that does not fit the buffer whole counts as a failed
// receive (kSocketError), as it does on Windows.
int ReceiveFrom(SOCKET s, void* buffer, int length, Ipv4Endpoint* from);

// One datagram taken by ReceiveWaiting: its length (kSocketError when it did not fit its buffer
// whole) and its sender. The interface it arrived on and the socket's drop count so far are
// filled only when the socket was asked for them (interface_socket.h); 0 otherwise.
struct ReceivedDatagram {
    int length = kSocketError;
    Ipv4Endpoint from;
    unsigned interfaceIndex = 0;
    uint32_t dropCount = 0;
};
// Takes up to `count` datagrams that are already waiting, without blocking, into `count`
// consecutive buffers of `size` bytes each (datagram i at buffers + i * size). Returns how many
// were taken (0 when none waits), kSocketError on failure. Several datagrams per system call
// where the system offers it, so a burst is read faster than it arrives.
int ReceiveWaiting(SOCKET s, uint8_t* buffers, int size, int count, ReceivedDatagram* out);

// The text of the calling thread's last socket failure (Winsock keeps its own error number, the
// POSIX calls set errno), e.g. "Connection refused".
std::string LastSocketErrorText();
// True when the last failed socket call found its address or port held by another socket.
bool LastSocketErrorIsAddressInUse();

}  // namespace platform
