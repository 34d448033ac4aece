#include "platform/socket_api.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <winsock2.h>
// After winsock2.h, which they need:
#include <mswsock.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include "platform/byte_order.h"
#ifdef _WIN32
#include "platform/receive_message.h"
#endif

namespace platform {
namespace {

#ifdef _WIN32
using IoLength = int;  // Winsock counts bytes in int
using IoResult = int;
#else
using IoLength = size_t;
using IoResult = ssize_t;
#endif

// True when the last call was only interrupted by a signal and is worth repeating. Winsock has no
// signals and never sets errno, so a stale errno must not be read there.
bool Interrupted() {
#ifdef _WIN32
    return false;
#else
    return errno == EINTR;
#endif
}

sockaddr_in ToSockaddr(const Ipv4Endpoint& endpoint) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = HostToNet16(endpoint.port);
    addr.sin_addr.s_addr = HostToNet32(endpoint.address);
    return addr;
}

Ipv4Endpoint FromSockaddr(const sockaddr_in& addr) {
    return Ipv4Endpoint{NetToHost32(addr.sin_addr.s_addr), NetToHost16(addr.sin_port)};
}

int WaitFor(SOCKET s, bool forWrite, long seconds, long microseconds) {
    if (s == kInvalidSocket) return kSocketError;
#ifndef _WIN32
    if (s >= FD_SETSIZE) return kSocketError;
#endif
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv{};
    tv.tv_sec = seconds;
    tv.tv_usec = static_cast<decltype(tv.tv_usec)>(microseconds);
    int result = 0;
    do {
        result = select(static_cast<int>(s) + 1, forWrite ? nullptr : &set,
                        forWrite ? &set : nullptr, nullptr, &tv);
    } while (result < 0 && Interrupted());
    return result < 0 ? kSocketError : result;
}

#ifdef __linux__
// The arrival interface (IP_PKTINFO) and the drop count (SO_RXQ_OVFL) of one received datagram.
void ReadControl(msghdr& header, ReceivedDatagram* datagram) {
    datagram->interfaceIndex = 0;
    datagram->dropCount = 0;
    for (cmsghdr* item = CMSG_FIRSTHDR(&header); item != nullptr;
         item = CMSG_NXTHDR(&header, item)) {
        if (item->cmsg_level == IPPROTO_IP && item->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(item), sizeof info);
            datagram->interfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
        } else if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SO_RXQ_OVFL) {
            std::memcpy(&datagram->dropCount, CMSG_DATA(item), sizeof datagram->dropCount);
        }
    }
}
#endif

}  // namespace

SOCKET CreateTcpSocket() {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    return s == kInvalidSocket ? kInvalidSocket : s;
}

SOCKET CreateUdpSocket() {
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
#ifdef _WIN32
    if (s != kInvalidSocket) {
        // Windows reports an ICMP "port unreachable" for an earlier datagram as a failed receive
        // on this socket; a datagram socket here only ever wants datagrams.
        BOOL report = FALSE;
        DWORD returned = 0;
        WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr,
                 nullptr);
    }
#endif
    return s;
}

int CloseSocket(SOCKET s) {
    if (s == kInvalidSocket) return kSocketError;
#ifdef _WIN32
    return closesocket(s) == 0 ? 0 : kSocketError;
#else
    return close(s) == 0 ? 0 : kSocketError;
#endif
}

int ConnectIPv4(SOCKET s, const Ipv4Endpoint& to) {
    sockaddr_in addr = ToSockaddr(to);
    int result = 0;
    do {
        result = connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (result < 0 && Interrupted());
    return result == 0 ? 0 : kSocketError;
}

int BindIPv4(SOCKET s, const Ipv4Endpoint& local) {
    sockaddr_in addr = ToSockaddr(local);
    return bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ? 0 : kSocketError;
}

int SetBroadcast(SOCKET s, bool enable) {
    int value = enable ? 1 : 0;
    return setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0
               ? 0
               : kSocketError;
}

int SetReuseAddress(SOCKET s, bool enable) {
    int value = enable ? 1 : 0;
    return setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0
               ? 0
               : kSocketError;
}

int SetReceiveBufferSize(SOCKET s, int bytes) {
    return setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
                      sizeof bytes) == 0
               ? 0
               : kSocketError;
}

int SetSendBufferSize(SOCKET s, int bytes) {
    return setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bytes),
                      sizeof bytes) == 0
               ? 0
               : kSocketError;
}

int Listen(SOCKET s, int backlog) { return listen(s, backlog) == 0 ? 0 : kSocketError; }

SOCKET Accept(SOCKET s) {
    SOCKET accepted = kInvalidSocket;
    do {
        accepted = accept(s, nullptr, nullptr);
    } while (accepted == kInvalidSocket && Interrupted());
    return accepted;
}

int SetSendTimeout(SOCKET s, long seconds, long microseconds) {
#ifdef _WIN32
    // Milliseconds, rounded up so that a small bound never turns into "no bound" (0).
    const DWORD ms = static_cast<DWORD>(seconds * 1000 + (microseconds + 999) / 1000);
    return setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms) ==
                   0
               ? 0
               : kSocketError;
#else
    timeval tv{};
    tv.tv_sec = seconds;
    tv.tv_usec = static_cast<decltype(tv.tv_usec)>(microseconds);
    return setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 ? 0 : kSocketError;
#endif
}

Ipv4Endpoint LocalEndpoint(SOCKET s) {
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return {};
    return FromSockaddr(addr);
}

int ShutdownSocket(SOCKET s) {
#ifdef _WIN32
    return shutdown(s, SD_BOTH) == 0 ? 0 : kSocketError;
#else
    return shutdown(s, SHUT_RDWR) == 0 ? 0 : kSocketError;
#endif
}

int WaitReadable(SOCKET s, long seconds, long microseconds) {
    return WaitFor(s, false, seconds, microseconds);
}

int WaitWritable(SOCKET s, long seconds, long microseconds) {
    return WaitFor(s, true, seconds, microseconds);
}

int SendSome(SOCKET s, const void* data, int length) {
#ifdef _WIN32
    int flags = 0;
#else
    int flags = MSG_NOSIGNAL;  // a closed peer gives an error, never a signal
#endif
    IoResult sent = 0;
    do {
        sent = send(s, static_cast<const char*>(data), static_cast<IoLength>(length), flags);
    } while (sent < 0 && Interrupted());
    return sent < 0 ? kSocketError : static_cast<int>(sent);
}

int ReceiveSome(SOCKET s, void* buffer, int length) {
    IoResult got = 0;
    do {
        got = recv(s, static_cast<char*>(buffer), static_cast<IoLength>(length), 0);
    } while (got < 0 && Interrupted());
    return got < 0 ? kSocketError : static_cast<int>(got);
}

int SendTo(SOCKET s, const void* data, int length, const Ipv4Endpoint& to) {
    sockaddr_in addr = ToSockaddr(to);
    const auto send = [&] {
        return sendto(s, static_cast<const char*>(data), static_cast<IoLength>(length), 0,
                      reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    };
    IoResult sent = send();
#ifdef _WIN32
    // The reply reader makes a shared socket non-blocking while it drains it (ReceiveWaiting):
    // a send that meets that moment waits for room as a blocking one would.
    if (sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK && WaitWritable(s, 1, 0) == 1)
        sent = send();
#endif
    return sent < 0 ? kSocketError : static_cast<int>(sent);
}

int ReceiveFrom(SOCKET s, void* buffer, int length, Ipv4Endpoint* from) {
    sockaddr_in addr{};
    socklen_t addrLength = sizeof addr;
#ifdef _WIN32
    int got = recvfrom(s, static_cast<char*>(buffer), length, 0, reinterpret_cast<sockaddr*>(&addr),
                       &addrLength);
    if (got == kSocketError) return kSocketError;  // WSAEMSGSIZE for an over-long datagram
#else
    // MSG_TRUNC makes recvfrom report the datagram's real length, so truncation can be seen.
    ssize_t got = 0;
    do {
        got = recvfrom(s, buffer, static_cast<size_t>(length), MSG_TRUNC,
                       reinterpret_cast<sockaddr*>(&addr), &addrLength);
    } while (got < 0 && errno == EINTR);
    if (got < 0 || got > length) return kSocketError;
#endif
    if (from != nullptr) *from = FromSockaddr(addr);
    return static_cast<int>(got);
}

int ReceiveWaiting(SOCKET s, uint8_t* buffers, int size, int count, ReceivedDatagram* out) {
    if (buffers == nullptr || out == nullptr || size <= 0 || count <= 0) return kSocketError;
#ifdef __linux__
    constexpr int kMaxBatch = 64;
    mmsghdr messages[kMaxBatch];
    iovec parts[kMaxBatch];
    sockaddr_in senders[kMaxBatch];
    // Room for the arrival interface and the drop count, when the socket reports them.
    constexpr size_t kControlBytes = CMSG_SPACE(sizeof(in_pktinfo)) + CMSG_SPACE(sizeof(uint32_t));
    alignas(cmsghdr) char controls[kMaxBatch][kControlBytes];
    int taken = 0;
    while (taken < count) {
        const int batch = count - taken < kMaxBatch ? count - taken : kMaxBatch;
        std::memset(messages, 0, sizeof(mmsghdr) * static_cast<size_t>(batch));
        for (int i = 0; i < batch; ++i) {
            parts[i].iov_base =
                buffers + static_cast<size_t>(taken + i) * static_cast<size_t>(size);
            parts[i].iov_len = static_cast<size_t>(size);
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof senders[i];
            messages[i].msg_hdr.msg_control = controls[i];
            messages[i].msg_hdr.msg_controllen = kControlBytes;
        }
        int got = 0;
        do {
            got = recvmmsg(s, messages, static_cast<unsigned>(batch), MSG_DONTWAIT, nullptr);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return taken > 0 ? taken : kSocketError;
        }
        for (int i = 0; i < got; ++i) {
            ReceivedDatagram& datagram = out[taken + i];
            // A truncated datagram reports MSG_TRUNC; it counts as a failed receive.
            const bool whole = (messages[i].msg_hdr.msg_flags & MSG_TRUNC) == 0;
            datagram.length = whole ? static_cast<int>(messages[i].msg_len) : kSocketError;
            datagram.from = FromSockaddr(senders[i]);
            ReadControl(messages[i].msg_hdr, &datagram);
        }
        taken += got;
        if (got < batch) break;  // the queue is empty now
    }
    return taken;
#else
    int taken = 0;
#ifdef _WIN32
    // Winsock has no "don't wait" flag per call: the socket is non-blocking while the waiting
    // datagrams are taken, so each costs one call rather than a readiness check and a receive
    // (under Wine both are trips to its server, which the window's messages queue behind).
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) == 0) {
        while (taken < count) {
            uint8_t* buffer = buffers + static_cast<size_t>(taken) * size;
            if (ReceiveMessage(s, buffer, size, &out[taken]) == kSocketError &&
                WSAGetLastError() == WSAEWOULDBLOCK)
                break;
            ++taken;
        }
        u_long blocking = 0;
        ioctlsocket(s, FIONBIO, &blocking);
        return taken;
    }
#endif
    // One datagram per call elsewhere; still without blocking.
    while (taken < count && WaitReadable(s, 0, 0) == 1) {
        ReceivedDatagram& datagram = out[taken];
        uint8_t* buffer = buffers + static_cast<size_t>(taken) * size;
#ifdef _WIN32
        ReceiveMessage(s, buffer, size, &datagram);
#else
        datagram.length = ReceiveFrom(s, buffer, size, &datagram.from);
#endif
        ++taken;
    }
    return taken;
#endif
}

std::string LastSocketErrorText() {
#ifdef _WIN32
    const int error = WSAGetLastError();
    char text[256] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "socket error " + std::to_string(error) : message;
#else
    return std::generic_category().message(errno);
#endif
}

bool LastSocketErrorIsAddressInUse() {
#ifdef _WIN32
    const int error = WSAGetLastError();
    // Windows answers an exclusively held port with "access denied".
    return error == WSAEADDRINUSE || error == WSAEACCES;
#else
    return errno == EADDRINUSE;
#endif
}

}  // namespace platform
