// The simulator's answers by destination: a request to a device's own address is answered by that
// device only, a broadcast or the host's own address by every device, any other address by none;
// and the reply spread delays replies at random without losing any.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "devsim/sim_device_set.h"
#include "devsim/sim_udp_responder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Gives the MAC 02:00:00:00:00:n, so n alone identifies a device even where two share an address.
// Fields not set here keep their defaults.
SimDevice Device(uint8_t n, uint32_t ip) {
    SimDevice device;
    device.mac[0] = 0x02;
    device.mac[5] = n;
    device.ip = ip;
    device.password = "secret";
    return device;
}

// Nothing but zeros follows the opening text, so no device is asked to change its settings.
std::vector<uint8_t> PlainRequest() {
    std::vector<uint8_t> request(524, 0);
    std::memcpy(request.data(), "TELDRAKO QUORVELIN 1999 ", 24);
    return request;
}

struct Reply {
    uint32_t from;
    // Taken on arrival from a steady clock, so a change of the system time cannot distort the gaps
    // between replies.
    Clock::time_point at;
};

// Sends a plain request to `to`:`port` and collects the replies until `quietMs` pass without one.
std::vector<Reply> Ask(uint32_t to, uint16_t port, int quietMs) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    // Without this option the system refuses to send to a broadcast address such as
    // 127.255.255.255.
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(to);
    const std::vector<uint8_t> request = PlainRequest();
    sendto(s, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    std::vector<Reply> got;
    pollfd fd{s, POLLIN, 0};
    while (poll(&fd, 1, quietMs) > 0) {
        uint8_t buffer[2048];
        sockaddr_in from{};
        // recvfrom overwrites the length with the size it stored, so it is set again for each
        // datagram.
        socklen_t length = sizeof from;
        if (recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) <
            0) {
            break;
        }
        // The address is turned back from network order, so it compares directly with the
        // constants in the tests.
        got.push_back({ntohl(from.sin_addr.s_addr), Clock::now()});
    }
    close(s);
    return got;
}

TEST(DevsimUnicastTest, TheDestinationPicksWhoAnswers) {
    CSimDeviceSet set({Device(1, 0x7F000A07u), Device(2, 0x7F000A08u), Device(3, 0x7F000A08u),
                       Device(4, 0x7F000A09u)});
    // The zero address listens on all local addresses, so one responder takes requests to single
    // devices as well as to the loopback broadcast. Port 0 leaves the choice of port to the
    // system.
    CSimUdpResponder responder(set, 0, 0);
    std::string error;
    ASSERT_TRUE(responder.Start(&error)) << error;
    struct Case {
        const char* name;
        uint32_t to;
        std::multiset<uint32_t> senders;
    };
    const Case cases[] = {
        {"one device's address", 0x7F000A07u, {0x7F000A07u}},
        {"an address two devices share", 0x7F000A08u, {0x7F000A08u, 0x7F000A08u}},
        {"the loopback broadcast",
         0x7FFFFFFFu,
         {0x7F000A07u, 0x7F000A08u, 0x7F000A08u, 0x7F000A09u}},
        {"the host's own address",
         0x7F000001u,
         {0x7F000A07u, 0x7F000A08u, 0x7F000A08u, 0x7F000A09u}},
        {"an address without a device", 0x7F000A63u, {}},
    };
    for (const Case& c : cases) {
        std::multiset<uint32_t> senders;
        for (const Reply& reply : Ask(c.to, responder.Port(), 500)) senders.insert(reply.from);
        EXPECT_EQ(senders, c.senders) << c.name;
    }
    EXPECT_EQ(responder.Requests().size(), 5u);  // every request was taken, answered or not
}

TEST(DevsimUnicastTest, AConfiguredDeviceAnswersAtItsNewAddress) {
    CSimDeviceSet set({Device(1, 0x7F000A07u), Device(2, 0x7F000A08u)});
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 1};
    // The change is made directly on the set, with no responder running, so this checks the lookup
    // by address alone.
    ASSERT_EQ(set.Configure(mac, "secret", 0x7F000A30u, 0xFF000000u, 0),
              CSimDeviceSet::ConfigureResult::Applied);
    EXPECT_TRUE(set.FindAllByIp(0x7F000A07u).empty());
    // The count is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(set.FindAllByIp(0x7F000A30u).size(), 1u);
    EXPECT_EQ(set.FindAllByIp(0x7F000A30u).front().mac[5], 1);
    EXPECT_EQ(set.FindAllByIp(0x7F000A08u).size(), 1u);
}

TEST(DevsimUnicastTest, TheReplySpreadDelaysRepliesWithoutLosingAny) {
    std::vector<SimDevice> devices;
    for (uint8_t n = 1; n <= 20; ++n) devices.push_back(Device(n, 0x7F000B00u + n));
    CSimDeviceSet set(devices);
    CSimUdpResponder responder(set, 0, 0);
    responder.SetReplySpread(400);
    std::string error;
    ASSERT_TRUE(responder.Start(&error)) << error;
    // The quiet time of 2000 ms is well above the longest delay of 399 ms, so a late reply is
    // still collected.
    const std::vector<Reply> replies = Ask(0x7FFFFFFFu, responder.Port(), 2000);
    std::set<uint32_t> senders;
    for (const Reply& reply : replies) senders.insert(reply.from);
    EXPECT_EQ(replies.size(), 20u);
    // Twenty replies alone could hide one device answering twice and another not at all; twenty
    // different senders rule that out.
    EXPECT_EQ(senders.size(), 20u);
    ASSERT_FALSE(replies.empty());
    // Twenty draws from 0-399 ms all within 20 ms of each other would be a broken spread.
    const auto [first, last] = std::minmax_element(
        replies.begin(), replies.end(), [](const Reply& a, const Reply& b) { return a.at < b.at; });
    // Only a lower bound is checked, so a slow machine that stretches the gaps does not fail the
    // test.
    EXPECT_GT(last->at - first->at, std::chrono::milliseconds(20));
}

}  // namespace
