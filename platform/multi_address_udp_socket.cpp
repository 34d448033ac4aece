/*
 * Runs one UDP port that takes datagrams for its bound address and answers from a source picked
 * per datagram. Open binds the shared socket and records the port, which later calls build on. On
 * Windows a wait or receive covers the shared socket and the per-source ones, and SendFrom goes
 * through the socket of its source. Elsewhere the one socket does it all, with control records
 * carrying the destination in and the source out.
 */
#include "platform/multi_address_udp_socket.h"

#include <cstring>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
// After winsock2.h, which they need:
#include <mswsock.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#endif

#include "platform/byte_order.h"
#include "platform/interface_socket.h"
#ifndef _WIN32
#include "platform/packet_info_send.h"
#endif

namespace platform {

CMultiAddressUdpSocket::~CMultiAddressUdpSocket() { Close(); }

bool CMultiAddressUdpSocket::Open(uint32_t bindAddress, uint16_t port, int sendBufferBytes) {
    Close();
    m_socket = CreateUdpSocket();
    if (m_socket == kInvalidSocket) return false;
    m_sendBufferBytes = sendBufferBytes;
    SetSendBufferSize(m_socket, sendBufferBytes);  // many replies at once; a cap is fine
#ifdef _WIN32
    SetReuseAddress(m_socket, true);  // the per-address sockets share the port
#endif
    if (BindIPv4(m_socket, {bindAddress, port}) != 0) {
        const SOCKET failed = m_socket;
        m_socket = kInvalidSocket;
        CloseSocket(failed);
        return false;
    }
    // Port 0 asks for any free port, so the real number is read back; on Windows SourceSocket
    // binds further sockets to it.
    m_port = LocalEndpoint(m_socket).port;
#ifndef _WIN32
    // The result is not checked: without the record, datagrams still arrive and ReceiveWaiting
    // reports destination 0.
    const int on = 1;  // each datagram's destination address
    setsockopt(m_socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
#endif
    return true;
}

void CMultiAddressUdpSocket::RequestReceiveBuffer(int bytes) {
    // The prefix reaches the free function; the bare name would find this member. The result is
    // dropped, as the socket works with the buffer it has.
    platform::RequestReceiveBuffer(m_socket, bytes);
}

// Resets the sockets and the port, so a second call, such as the destructor's, finds nothing left
// to close.
void CMultiAddressUdpSocket::Close() {
    for (const auto& [address, s] : m_sources) CloseSocket(s);
    m_sources.clear();
    if (m_socket != kInvalidSocket) CloseSocket(m_socket);
    m_socket = kInvalidSocket;
    m_port = 0;
}

#ifdef _WIN32

namespace {

// Every socket of the port, the shared one first.
std::vector<SOCKET> AllSockets(SOCKET shared, const std::map<uint32_t, SOCKET>& sources) {
    // A datagram for an address with its own socket can arrive there instead of at the shared one,
    // so both kinds are watched.
    std::vector<SOCKET> all{shared};
    for (const auto& [address, s] : sources) all.push_back(s);
    return all;
}

// The first socket with a datagram waiting after up to `milliseconds`, or kInvalidSocket.
SOCKET FirstReadable(const std::vector<SOCKET>& sockets, int milliseconds, bool* failed) {
    fd_set set;
    FD_ZERO(&set);
    for (SOCKET s : sockets) {
        if (set.fd_count < FD_SETSIZE) FD_SET(s, &set);
    }
    // 1500 ms becomes 1 s and 500000 us.
    timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int ready = select(0, &set, nullptr, nullptr, &tv);
    *failed = ready < 0;
    if (ready <= 0) return kInvalidSocket;
    // select leaves only the ready sockets in the set. If several are ready, the shared one wins,
    // then the lowest address; the others stay readable for a later call.
    for (SOCKET s : sockets) {
        if (FD_ISSET(s, &set)) return s;
    }
    return kInvalidSocket;
}

}  // namespace

int CMultiAddressUdpSocket::WaitReadable(int milliseconds) {
    bool failed = false;
    const SOCKET ready = FirstReadable(AllSockets(m_socket, m_sources), milliseconds, &failed);
    if (failed) return kSocketError;
    return ready == kInvalidSocket ? 0 : 1;
}

int CMultiAddressUdpSocket::ReceiveWaiting(void* buffer, int length, Ipv4Endpoint* from) {
    bool failed = false;
    const SOCKET ready = FirstReadable(AllSockets(m_socket, m_sources), 0, &failed);
    // A failed select also gives kInvalidSocket, so `failed` needs no check of its own.
    if (ready == kInvalidSocket) return kSocketError;
    return ReceiveFrom(ready, buffer, length, from);
}

int CMultiAddressUdpSocket::ReceiveWaiting(void* buffer, int length, Ipv4Endpoint* from,
                                           uint32_t* destination) {
    *destination = 0;
    return ReceiveWaiting(buffer, length, from);
}

// Finds or opens the socket bound to `source`. One that fails to bind is closed and not stored, so
// the next send from that address tries again.
SOCKET CMultiAddressUdpSocket::SourceSocket(uint32_t source) {
    if (source == 0) return m_socket;
    if (auto found = m_sources.find(source); found != m_sources.end()) return found->second;
    const SOCKET s = CreateUdpSocket();
    if (s == kInvalidSocket) return kInvalidSocket;
    SetSendBufferSize(s, m_sendBufferBytes);
    // This has to precede the bind, because the shared socket already holds the port.
    SetReuseAddress(s, true);
    SetBroadcast(s, true);
    if (BindIPv4(s, {source, m_port}) != 0) {
        CloseSocket(s);
        return kInvalidSocket;
    }
    m_sources.emplace(source, s);
    return s;
}

int CMultiAddressUdpSocket::SendFrom(const void* data, int length, uint32_t source,
                                     const Ipv4Endpoint& to) {
    const SOCKET s = SourceSocket(source);
    if (s == kInvalidSocket) return kSocketError;
    return SendTo(s, data, length, to);
}

#else

int CMultiAddressUdpSocket::WaitReadable(int milliseconds) {
    pollfd fd{m_socket, POLLIN, 0};
    // With a single descriptor, poll gives 1, 0 or a negative value. An error pending on the
    // socket also counts as ready and shows up in the receive.
    const int ready = poll(&fd, 1, milliseconds);
    return ready < 0 ? kSocketError : ready;
}

int CMultiAddressUdpSocket::ReceiveWaiting(void* buffer, int length, Ipv4Endpoint* from) {
    if (WaitReadable(0) != 1) return kSocketError;
    return ReceiveFrom(m_socket, buffer, length, from);
}

int CMultiAddressUdpSocket::ReceiveWaiting(void* buffer, int length, Ipv4Endpoint* from,
                                           uint32_t* destination) {
    *destination = 0;
    sockaddr_in addr{};
    iovec part{buffer, static_cast<size_t>(length)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &addr;
    message.msg_namelen = sizeof addr;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_DONTWAIT makes an empty queue fail at once, so this overload needs no WaitReadable
    // first.
    const ssize_t got = recvmsg(m_socket, &message, MSG_DONTWAIT);
    // A datagram longer than `length` is already off the queue by now; it is reported as a failure
    // instead of handing on its first part.
    if (got < 0 || (message.msg_flags & MSG_TRUNC) != 0) return kSocketError;
    for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr;
         item = CMSG_NXTHDR(&message, item)) {
        if (item->cmsg_level == IPPROTO_IP && item->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            // ipi_addr is the destination in the datagram's header, so a broadcast shows the
            // broadcast address. It is copied out because CMSG_DATA need not be aligned for the
            // struct.
            std::memcpy(&info, CMSG_DATA(item), sizeof info);
            *destination = NetToHost32(info.ipi_addr.s_addr);
        }
    }
    from->address = NetToHost32(addr.sin_addr.s_addr);
    from->port = NetToHost16(addr.sin_port);
    return static_cast<int>(got);
}

SOCKET CMultiAddressUdpSocket::SourceSocket(uint32_t) { return m_socket; }

int CMultiAddressUdpSocket::SendFrom(const void* data, int length, uint32_t source,
                                     const Ipv4Endpoint& to) {
    // The source address travels with the datagram, although the socket is bound to every one.
    return SendWithPacketInfo(m_socket, data, length, to, 0, source);
}

#endif

}  // namespace platform
