/*
 * Receives one datagram together with its control records. The provider's WSARecvMsg pointer is
 * looked up first; without it a plain receive fills only the length and the sender. Otherwise the
 * records are searched for the arrival interface.
 */
#include "platform/receive_message.h"

#include <winsock2.h>
// After winsock2.h, which they need:
#include <mswsock.h>
#include <ws2tcpip.h>

#include <atomic>

#include "platform/byte_order.h"

namespace platform {
namespace {

// WSARecvMsg is an extension of the socket provider, asked for once through any UDP socket.
LPFN_WSARECVMSG RecvMsgOf(SOCKET s) {
    // Shared by all threads. Two that find it empty both ask the provider and store their answer;
    // a failed lookup is not stored, so the next call asks again.
    static std::atomic<LPFN_WSARECVMSG> cached{nullptr};
    LPFN_WSARECVMSG function = cached.load();
    if (function != nullptr) return function;
    GUID id = WSAID_WSARECVMSG;
    DWORD bytes = 0;
    if (WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &function, sizeof function,
                 &bytes, nullptr, nullptr) != 0) {
        return nullptr;
    }
    cached.store(function);
    return function;
}

}  // namespace

int ReceiveMessage(SOCKET s, void* buffer, int size, ReceivedDatagram* out) {
    LPFN_WSARECVMSG recvMsg = RecvMsgOf(s);
    if (recvMsg == nullptr) {
        // interfaceIndex is not touched on this path, so it keeps the value the caller gave it.
        out->length = ReceiveFrom(s, buffer, size, &out->from);
        return out->length;
    }
    sockaddr_in sender{};
    WSABUF part{static_cast<ULONG>(size), static_cast<char*>(buffer)};
    alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    WSAMSG message{};
    message.name = reinterpret_cast<sockaddr*>(&sender);
    message.namelen = sizeof sender;
    message.lpBuffers = &part;
    message.dwBufferCount = 1;
    message.Control.buf = control;
    message.Control.len = sizeof control;
    DWORD got = 0;
    // On failure only the length is written; the sender and the interface index stay as they were.
    if (recvMsg(s, &message, &got, nullptr, nullptr) != 0 || (message.dwFlags & MSG_TRUNC) != 0) {
        out->length = kSocketError;  // WSAEMSGSIZE for an over-long datagram
        return kSocketError;
    }
    out->length = static_cast<int>(got);
    out->from = Ipv4Endpoint{NetToHost32(sender.sin_addr.s_addr), NetToHost16(sender.sin_port)};
    // No IP_PKTINFO record turns up unless the socket asked for it, and interfaceIndex then also
    // keeps the caller's value.
    for (WSACMSGHDR* header = WSA_CMSG_FIRSTHDR(&message); header != nullptr;
         header = WSA_CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            const auto* info = reinterpret_cast<const IN_PKTINFO*>(WSA_CMSG_DATA(header));
            out->interfaceIndex = info->ipi_ifindex;
        }
    }
    return out->length;
}

}  // namespace platform
