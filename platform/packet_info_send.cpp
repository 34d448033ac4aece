/*
 * Builds a single sendmsg call whose optional control record overrides the interface, the source
 * address or both.
 */
#include "platform/packet_info_send.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/byte_order.h"

namespace platform {

int SendWithPacketInfo(SOCKET s, const void* data, int length, const Ipv4Endpoint& to,
                       unsigned interfaceIndex, uint32_t source) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = HostToNet16(to.port);
    addr.sin_addr.s_addr = HostToNet32(to.address);
    iovec part{const_cast<void*>(data), static_cast<size_t>(length)};
    msghdr message{};
    message.msg_name = &addr;
    message.msg_namelen = sizeof addr;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    // With both values 0 no record is attached. With one set, the other stays 0 in the record and
    // is left to the kernel.
    if (interfaceIndex != 0 || source != 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        // cmsg_len leaves out the trailing padding that CMSG_SPACE includes: on 64-bit Linux 28
        // bytes against 32.
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = static_cast<int>(interfaceIndex);
        info.ipi_spec_dst.s_addr = HostToNet32(source);
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    ssize_t sent = 0;
    // A signal that interrupts the call before anything is sent only causes another try.
    do {
        sent = sendmsg(s, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? kSocketError : static_cast<int>(sent);
}

}  // namespace platform
