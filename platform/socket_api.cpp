#include "platform/socket_api.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "platform/byte_order.h"

namespace platform {
namespace {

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
    if (s == INVALID_SOCKET) return SOCKET_ERROR;
#ifndef _WIN32
    if (s >= FD_SETSIZE) return SOCKET_ERROR;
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
#ifndef _WIN32
    } while (result < 0 && errno == EINTR);
#else
    } while (false);
#endif
    return result < 0 ? SOCKET_ERROR : result;
}

}  // namespace

SOCKET CreateTcpSocket() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    return s < 0 ? INVALID_SOCKET : s;
}

SOCKET CreateUdpSocket() {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    return s < 0 ? INVALID_SOCKET : s;
}

int CloseSocket(SOCKET s) {
    if (s == INVALID_SOCKET) return SOCKET_ERROR;
#ifdef _WIN32
    return closesocket(s) == 0 ? 0 : SOCKET_ERROR;
#else
    return close(s) == 0 ? 0 : SOCKET_ERROR;
#endif
}

int ConnectIPv4(SOCKET s, const Ipv4Endpoint& to) {
    sockaddr_in addr = ToSockaddr(to);
    int result = 0;
    do {
        result = connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (result < 0 && errno == EINTR);
    return result == 0 ? 0 : SOCKET_ERROR;
}

int BindIPv4(SOCKET s, const Ipv4Endpoint& local) {
    sockaddr_in addr = ToSockaddr(local);
    return bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ? 0 : SOCKET_ERROR;
}

int SetBroadcast(SOCKET s, bool enable) {
    int value = enable ? 1 : 0;
    return setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0
               ? 0
               : SOCKET_ERROR;
}

int SetReuseAddress(SOCKET s, bool enable) {
    int value = enable ? 1 : 0;
    return setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0
               ? 0
               : SOCKET_ERROR;
}

int SetReceiveBufferSize(SOCKET s, int bytes) {
    return setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
                      sizeof bytes) == 0
               ? 0
               : SOCKET_ERROR;
}

int SetSendBufferSize(SOCKET s, int bytes) {
    return setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bytes),
                      sizeof bytes) == 0
               ? 0
               : SOCKET_ERROR;
}

int SetSendTimeout(SOCKET s, long seconds, long microseconds) {
#ifdef _WIN32
    const DWORD ms = static_cast<DWORD>(seconds * 1000 + (microseconds + 999) / 1000);
    const int result =
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
#else
    timeval tv{};
    tv.tv_sec = seconds;
    tv.tv_usec = microseconds;
    const int result = setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
#endif
    return result == 0 ? 0 : SOCKET_ERROR;
}

Ipv4Endpoint LocalEndpoint(SOCKET s) {
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return {};
    return FromSockaddr(addr);
}

int ShutdownSocket(SOCKET s) {
#ifdef _WIN32
    return shutdown(s, SD_BOTH) == 0 ? 0 : SOCKET_ERROR;
#else
    return shutdown(s, SHUT_RDWR) == 0 ? 0 : SOCKET_ERROR;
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
    ssize_t sent = 0;
    do {
        sent = send(s, static_cast<const char*>(data), static_cast<size_t>(length), flags);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? SOCKET_ERROR : static_cast<int>(sent);
}

int ReceiveSome(SOCKET s, void* buffer, int length) {
    ssize_t got = 0;
    do {
        got = recv(s, static_cast<char*>(buffer), static_cast<size_t>(length), 0);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? SOCKET_ERROR : static_cast<int>(got);
}

int SendTo(SOCKET s, const void* data, int length, const Ipv4Endpoint& to) {
    sockaddr_in addr = ToSockaddr(to);
    ssize_t sent = sendto(s, static_cast<const char*>(data), static_cast<size_t>(length), 0,
                          reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    return sent < 0 ? SOCKET_ERROR : static_cast<int>(sent);
}

int ReceiveFrom(SOCKET s, void* buffer, int length, Ipv4Endpoint* from) {
    sockaddr_in addr{};
    socklen_t addrLength = sizeof addr;
#ifdef _WIN32
    int got = recvfrom(s, static_cast<char*>(buffer), length, 0, reinterpret_cast<sockaddr*>(&addr),
                       &addrLength);
    if (got == SOCKET_ERROR) return SOCKET_ERROR;  // WSAEMSGSIZE for an over-long datagram
#else
    // MSG_TRUNC makes recvfrom report the datagram's real length, so truncation can be seen.
    ssize_t got = 0;
    do {
        got = recvfrom(s, buffer, static_cast<size_t>(length), MSG_TRUNC,
                       reinterpret_cast<sockaddr*>(&addr), &addrLength);
    } while (got < 0 && errno == EINTR);
    if (got < 0 || got > length) return SOCKET_ERROR;
#endif
    if (from != nullptr) *from = FromSockaddr(addr);
    return static_cast<int>(got);
}

int ReceiveWaiting(SOCKET s, uint8_t* buffers, int size, int count, ReceivedDatagram* out) {
    if (buffers == nullptr || out == nullptr || size <= 0 || count <= 0) return SOCKET_ERROR;
#ifdef __linux__
    constexpr int kMaxBatch = 64;
    mmsghdr messages[kMaxBatch];
    iovec parts[kMaxBatch];
    sockaddr_in senders[kMaxBatch];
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
        }
        int got = 0;
        do {
            got = recvmmsg(s, messages, static_cast<unsigned>(batch), MSG_DONTWAIT, nullptr);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return taken > 0 ? taken : SOCKET_ERROR;
        }
        for (int i = 0; i < got; ++i) {
            ReceivedDatagram& datagram = out[taken + i];
            // A truncated datagram reports MSG_TRUNC; it counts as a failed receive.
            const bool whole = (messages[i].msg_hdr.msg_flags & MSG_TRUNC) == 0;
            datagram.length = whole ? static_cast<int>(messages[i].msg_len) : SOCKET_ERROR;
            datagram.from = FromSockaddr(senders[i]);
        }
        taken += got;
        if (got < batch) break;  // the queue is empty now
    }
    return taken;
#else
    // One datagram per call elsewhere; still without blocking.
    int taken = 0;
    while (taken < count && WaitReadable(s, 0, 0) == 1) {
        ReceivedDatagram& datagram = out[taken];
        datagram.length =
            ReceiveFrom(s, buffers + static_cast<size_t>(taken) * size, size, &datagram.from);
        ++taken;
    }
    return taken;
#endif
}

bool ParseIPv4(const char* text, uint32_t* address) {
    if (text == nullptr || address == nullptr) return false;
    uint32_t value = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        if (*p < '0' || *p > '9') return false;
        uint32_t number = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            number = number * 10 + static_cast<uint32_t>(*p - '0');
            if (++digits > 3 || number > 255) return false;
            ++p;
        }
        value = (value << 8) | number;
        if (part < 3) {
            if (*p != '.') return false;
            ++p;
        }
    }
    if (*p != '\0') return false;
    *address = value;
    return true;
}

}  // namespace platform
