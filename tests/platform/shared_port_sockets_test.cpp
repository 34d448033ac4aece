// Sockets that share a scan's port on loopback: replies from many senders spread over the group,
// so it holds more than one capped socket, its drop counts add up to what it lost, and a second
// group or a plain socket cannot join the port while the group holds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/interface_socket.h"
#include "platform/shared_port_sockets.h"
#include "platform/socket_api.h"
#include "platform/socket_handle.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;
constexpr int kSenders = 64;
constexpr int kSmallBuffer = 4096;  // a handful of datagrams per socket
constexpr int kDatagramBytes = 210;

// A port no socket holds now, for a lock of this test's own.
uint16_t FreePort() {
    platform::CSocketHandle probe(platform::CreateUdpSocket());
    EXPECT_EQ(platform::BindIPv4(probe.Get(), {kLoopback, 0}), 0);
    return platform::LocalEndpoint(probe.Get()).port;
}

// One datagram to `port` from each of kSenders loopback addresses (127.0.3.1 onwards), so that
// every datagram has a sender of its own.
void SendFromManyAddresses(uint16_t port) {
    const std::vector<uint8_t> datagram(kDatagramBytes, 'x');
    for (int i = 0; i < kSenders; ++i) {
        platform::CSocketHandle sender(platform::CreateUdpSocket());
        ASSERT_EQ(platform::BindIPv4(sender.Get(), {0x7F000301u + static_cast<uint32_t>(i), 0}), 0);
        ASSERT_EQ(
            platform::SendTo(sender.Get(), datagram.data(), kDatagramBytes, {kLoopback, port}),
            kDatagramBytes);
    }
}

// How many datagrams wait on `s`, taking them all.
int Drain(platform::SOCKET s) {
    std::vector<uint8_t> buffers(static_cast<size_t>(kSenders) * 512);
    platform::ReceivedDatagram received[kSenders];
    int total = 0;
    for (int got = 0;
         (got = platform::ReceiveWaiting(s, buffers.data(), 512, kSenders, received)) > 0;) {
        total += got;
    }
    return total;
}

uint32_t Drops(platform::SOCKET s) {
    uint32_t drops = 0;
    EXPECT_TRUE(platform::ReadDropCount(s, &drops));
    return drops;
}

TEST(SharedPortSocketsTest, AGroupTakesMoreOfABurstThanOneSocketAndCountsWhatItLost) {
    if (!platform::CSharedPortSockets::Supported()) GTEST_SKIP() << "no port sharing here";
    // One socket alone: the burst overflows its buffer.
    platform::CSocketHandle single(platform::CreateUdpSocket());
    platform::SetReceiveBufferSize(single.Get(), kSmallBuffer);
    ASSERT_EQ(platform::BindIPv4(single.Get(), {kLoopback, 0}), 0);
    SendFromManyAddresses(platform::LocalEndpoint(single.Get()).port);
    const int alone = Drain(single.Get());
    ASSERT_LT(alone, kSenders) << "the small buffer took the whole burst; nothing to compare";

    // The same burst to a group of sixteen such sockets.
    const uint16_t port = FreePort();
    platform::CSocketHandle first(platform::CreateUdpSocket());
    platform::SetReceiveBufferSize(first.Get(), kSmallBuffer);
    platform::EnableDropCount(first.Get());
    platform::CSharedPortSockets group;
    ASSERT_TRUE(group.Begin(first.Get(), port));
    ASSERT_EQ(platform::BindIPv4(first.Get(), {kLoopback, port}), 0);
    ASSERT_EQ(group.Open(first.Get(), 15, kSmallBuffer), 15);
    SendFromManyAddresses(port);

    std::vector<platform::SOCKET> sockets{first.Get()};
    for (platform::SOCKET s : group.Extra()) sockets.push_back(s);
    int taken = 0;
    int socketsUsed = 0;
    uint32_t dropped = 0;
    for (platform::SOCKET s : sockets) {
        const int got = Drain(s);
        taken += got;
        socketsUsed += got > 0 ? 1 : 0;
        dropped += Drops(s);
    }
    EXPECT_GT(socketsUsed, 1);
    EXPECT_GT(taken, alone);
    // What the group did not take, its sockets' drop counts name, together.
    EXPECT_EQ(taken + static_cast<int>(dropped), kSenders);
}

TEST(SharedPortSocketsTest, WhileAGroupHoldsItsPortNoOtherGroupOrPlainSocketJoins) {
    if (!platform::CSharedPortSockets::Supported()) GTEST_SKIP() << "no port sharing here";
    const uint16_t port = FreePort();
    platform::CSocketHandle first(platform::CreateUdpSocket());
    auto group = std::make_unique<platform::CSharedPortSockets>();
    ASSERT_TRUE(group->Begin(first.Get(), port));
    ASSERT_EQ(platform::BindIPv4(first.Get(), {kLoopback, port}), 0);
    ASSERT_EQ(group->Open(first.Get(), 3, kSmallBuffer), 3);

    // A second scan on the same port gets no group and finds the port held.
    platform::CSocketHandle second(platform::CreateUdpSocket());
    platform::CSharedPortSockets secondGroup;
    EXPECT_FALSE(secondGroup.Begin(second.Get(), port));
    EXPECT_NE(platform::BindIPv4(second.Get(), {kLoopback, port}), 0);
    EXPECT_TRUE(platform::LastSocketErrorIsAddressInUse());

    // Once the group and its first socket are gone, the port and the lock are free again.
    group.reset();
    first.Close();
    platform::CSocketHandle third(platform::CreateUdpSocket());
    platform::CSharedPortSockets thirdGroup;
    EXPECT_TRUE(thirdGroup.Begin(third.Get(), port));
    EXPECT_EQ(platform::BindIPv4(third.Get(), {kLoopback, port}), 0);
}

}  // namespace
