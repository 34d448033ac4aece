/*
 * Sends one broadcast request from a fresh UDP socket, then counts the datagrams that come back in
 * batches until the socket stays quiet for a second. Payloads are not looked at, so the result
 * counts datagrams, not distinct devices.
 */
#include "bench/bare_reader.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "discovery/model/wire_format.h"

long BareReaderCount() {
    constexpr int kBatch = 64;
    constexpr int kDatagram = 1024;
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return -1;
    const int on = 1;
    int buffer = 32 * 1024 * 1024;
    // Linux refuses a send to the broadcast address unless this option is set.
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(s);
        return -1;
    }
    uint8_t request[REQUEST_SIZE];
    BuildRequest(nullptr, request);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(1532);
    to.sin_addr.s_addr = htonl(0xFFFFFFFFu);
    if (sendto(s, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        close(s);
        return -1;
    }
    std::vector<uint8_t> data(kBatch * kDatagram);
    mmsghdr messages[kBatch];
    iovec parts[kBatch];
    long count = 0;
    pollfd wait{s, POLLIN, 0};
    while (poll(&wait, 1, 1000) == 1) {
        for (int i = 0; i < kBatch; ++i) {
            // Each message has its own 1,024-byte slot, so message 3 starts at byte 3,072.
            parts[i] = {data.data() + i * kDatagram, kDatagram};
            messages[i] = {};
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        // Without MSG_DONTWAIT the call would block until all 64 slots were filled.
        const int got = recvmmsg(s, messages, kBatch, MSG_DONTWAIT, nullptr);
        if (got > 0) count += got;
    }
    close(s);
    return count;
}
