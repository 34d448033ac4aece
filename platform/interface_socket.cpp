#include "platform/interface_socket.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#ifdef _WIN32
#include <winsock2.h>
// After winsock2.h, which they need:
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif
#ifdef __linux__
#include <linux/sock_diag.h>
#endif

#include "platform/byte_order.h"
#ifndef _WIN32
#include "platform/packet_info_send.h"
#endif

namespace platform {

namespace {

int SetIntOption(SOCKET s, int level, int name, int value) {
    return setsockopt(s, level, name, reinterpret_cast<const char*>(&value), sizeof value) == 0
               ? 0
               : kSocketError;
}

}  // namespace

int EnableArrivalInterface(SOCKET s) {
#if defined(__linux__) || defined(_WIN32)
    // Windows hands the record only to WSARecvMsg, which the receive uses there.
    return SetIntOption(s, IPPROTO_IP, IP_PKTINFO, 1);
#else
    (void)s;
    return kSocketError;
#endif
}

int EnableDropCount(SOCKET s) {
#if defined(__linux__)
    return SetIntOption(s, SOL_SOCKET, SO_RXQ_OVFL, 1);
#else
    (void)s;
    return kSocketError;
#endif
}

bool CanCountDrops() {
#if defined(__linux__) && defined(SO_MEMINFO)
    return true;
#else
    return false;
#endif
}

bool ReadDropCount(SOCKET s, uint32_t* drops) {
#if defined(__linux__) && defined(SO_MEMINFO)
    uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof info;
    if (getsockopt(s, SOL_SOCKET, SO_MEMINFO, info, &length) != 0 ||
        length <= SK_MEMINFO_DROPS * sizeof(uint32_t)) {
        return false;
    }
    *drops = info[SK_MEMINFO_DROPS];
    return true;
#else
    (void)s;
    (void)drops;
    return false;
#endif
}

int RequestReceiveBuffer(SOCKET s, int bytes) {
#if defined(__linux__)
    if (SetIntOption(s, SOL_SOCKET, SO_RCVBUFFORCE, bytes) == 0) return 1;
#endif
    return SetReceiveBufferSize(s, bytes) == 0 ? 0 : kSocketError;
}

int ReceiveBufferSize(SOCKET s) {
    int value = 0;
#ifdef _WIN32
    int length = sizeof value;
#else
    socklen_t length = sizeof value;
#endif
    if (getsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&value), &length) != 0) {
        return 0;
    }
    return value;
}

int SendToInterface(SOCKET s, const void* data, int length, const Ipv4Endpoint& to,
                    unsigned interfaceIndex) {
#if defined(__linux__)
    if (interfaceIndex == 0) return SendTo(s, data, length, to);
    return SendWithPacketInfo(s, data, length, to, interfaceIndex, 0);
#elif defined(_WIN32)
    // Windows ignores an IP_PKTINFO record on sending (and Wine drops it); IP_UNICAST_IF picks
    // the interface for this socket's sends, the limited broadcast included. The index goes in
    // network order. It is set for this one datagram and cleared again.
    if (interfaceIndex == 0) return SendTo(s, data, length, to);
    if (SetIntOption(s, IPPROTO_IP, IP_UNICAST_IF, static_cast<int>(HostToNet32(interfaceIndex))) !=
        0) {
        return kSocketError;
    }
    const int sent = SendTo(s, data, length, to);
    SetIntOption(s, IPPROTO_IP, IP_UNICAST_IF, 0);
    return sent;
#else
    (void)interfaceIndex;
    return SendTo(s, data, length, to);
#endif
}

size_t NeighbourEntriesMax() {
#if defined(__linux__)
    // Only the machine's first network namespace shows the value; elsewhere the kernel's
    // default holds unless that one was changed.
    long value = 0;
    std::ifstream("/proc/sys/net/ipv4/neigh/default/gc_thresh3") >> value;
    return value > 0 ? static_cast<size_t>(value) : 1024;
#else
    return 0;
#endif
}

}  // namespace platform
