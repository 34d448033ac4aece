// The interface list and the socket extras of a scan over several interfaces, on loopback: the
// interface a datagram arrived on, sending out of one interface, and the kernel's drop count.
#include <net/if.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/interface_list.h"
#include "platform/interface_socket.h"
#include "platform/socket_api.h"
#include "platform/socket_handle.h"

namespace {

using platform::NetInterface;

constexpr uint32_t kLoopback = 0x7F000001u;

NetInterface Item(const char* name, unsigned index, bool up, bool loopback, bool canBroadcast,
                  uint32_t address = 0xC0A80001u) {
    NetInterface item;
    item.name = name;
    item.index = index;
    item.address = address;
    item.netmask = 0xFFFFFF00u;
    item.up = up;
    item.loopback = loopback;
    item.canBroadcast = canBroadcast;
    return item;
}

// A UDP socket bound to loopback on a free port.
platform::SOCKET BoundSocket(uint16_t* port) {
    const platform::SOCKET s = platform::CreateUdpSocket();
    EXPECT_NE(s, platform::kInvalidSocket);
    EXPECT_EQ(platform::BindIPv4(s, {kLoopback, 0}), 0);
    *port = platform::LocalEndpoint(s).port;
    return s;
}

TEST(InterfaceListTest, ListsTheLoopbackInterfaceWithItsAddressAndMask) {
    const std::vector<NetInterface> all = platform::CInterfaceList::Query();
    const auto lo = std::find_if(
        all.begin(), all.end(), [](const NetInterface& item) { return item.address == kLoopback; });
    ASSERT_NE(lo, all.end());
    EXPECT_TRUE(lo->loopback);
    EXPECT_TRUE(lo->up);
    EXPECT_EQ(lo->netmask, 0xFF000000u);
    EXPECT_EQ(lo->index, if_nametoindex(lo->name.c_str()));
    const auto capable = platform::CInterfaceList::BroadcastCapable(all);
    EXPECT_TRUE(std::none_of(capable.begin(), capable.end(),
                             [](const NetInterface& item) { return item.loopback; }));
}

TEST(InterfaceListTest, BroadcastCapableKeepsUpNonLoopbackBroadcastInterfacesOnce) {
    const std::vector<NetInterface> all = {
        Item("eth0", 2, true, false, true),
        Item("lo", 1, true, true, false),
        Item("down0", 3, false, false, true),
        Item("tun0", 4, true, false, false),              // point to point: no broadcast
        Item("eth0", 2, true, false, true, 0xC0A80101u),  // a second address
        Item("wlan0", 5, true, false, true),
        Item("odd", 0, true, false, true),  // no index: cannot be chosen
    };
    const auto capable = platform::CInterfaceList::BroadcastCapable(all);
    std::vector<std::string> names;
    for (const NetInterface& item : capable) names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"eth0", "wlan0"}));
    EXPECT_EQ(capable.front().address, 0xC0A80001u);  // the first address of eth0
    EXPECT_EQ(platform::CInterfaceList::FindByIndex(all, 5)->name, "wlan0");
    EXPECT_FALSE(platform::CInterfaceList::FindByIndex(all, 9).has_value());
}

TEST(InterfaceListTest, SubnetMembership) {
    struct Case {
        const char* name;
        uint32_t ip;
        bool inside;
    };
    const NetInterface eth = Item("eth0", 2, true, false, true, 0xC612010Au);  // 198.18.1.10/24
    const Case cases[] = {
        {"same host", 0xC612010Au, true},       {"neighbour", 0xC61201FEu, true},
        {"network address", 0xC6120100u, true}, {"next subnet", 0xC6120201u, false},
        {"far away", 0x0A000001u, false},
    };
    for (const Case& c : cases) EXPECT_EQ(eth.Contains(c.ip), c.inside) << c.name;
}

TEST(InterfaceSocketTest, ReceivedDatagramsCarryTheirArrivalInterface) {
    uint16_t port = 0;
    platform::CSocketHandle receiver(BoundSocket(&port));
    ASSERT_EQ(platform::EnableArrivalInterface(receiver.Get()), 0);
    platform::CSocketHandle sender(platform::CreateUdpSocket());
    const unsigned lo = if_nametoindex("lo");
    ASSERT_NE(lo, 0u);
    // Sent once by the route and once out of the loopback interface by its index.
    ASSERT_EQ(platform::SendTo(sender.Get(), "ab", 2, {kLoopback, port}), 2);
    ASSERT_EQ(platform::SendToInterface(sender.Get(), "cd", 2, {kLoopback, port}, lo), 2);
    ASSERT_EQ(platform::WaitReadable(receiver.Get(), 10, 0), 1);
    uint8_t buffers[2 * 64];
    platform::ReceivedDatagram received[2];
    int got = 0;
    for (int tries = 0; got < 2 && tries < 100; ++tries) {
        platform::WaitReadable(receiver.Get(), 1, 0);
        const int more = platform::ReceiveWaiting(receiver.Get(), buffers + got * 64, 64, 2 - got,
                                                  received + got);
        if (more > 0) got += more;
    }
    ASSERT_EQ(got, 2);
    for (const platform::ReceivedDatagram& datagram : received) {
        EXPECT_EQ(datagram.length, 2);
        EXPECT_EQ(datagram.interfaceIndex, lo);
        EXPECT_EQ(datagram.dropCount, 0u);
    }
}

TEST(InterfaceSocketTest, DropsOfAFullReceiveBufferAreCounted) {
    uint16_t port = 0;
    platform::CSocketHandle receiver(BoundSocket(&port));
    ASSERT_EQ(platform::EnableDropCount(receiver.Get()), 0);
    platform::SetReceiveBufferSize(receiver.Get(), 4096);  // the system's smallest
    platform::CSocketHandle sender(platform::CreateUdpSocket());
    const std::vector<uint8_t> payload(512, 0x55);
    constexpr int kSent = 400;  // far more than the buffer holds
    for (int i = 0; i < kSent; ++i) {
        ASSERT_EQ(platform::SendTo(sender.Get(), payload.data(), 512, {kLoopback, port}), 512);
    }
    // Take what was kept until the socket stays quiet for a second.
    std::vector<uint8_t> buffers(64 * 1024);
    platform::ReceivedDatagram received[64];
    auto drain = [&](uint32_t* carried) {
        int taken = 0;
        while (platform::WaitReadable(receiver.Get(), 1, 0) == 1) {
            const int got =
                platform::ReceiveWaiting(receiver.Get(), buffers.data(), 1024, 64, received);
            if (got <= 0) break;
            for (int i = 0; i < got; ++i) *carried = std::max(*carried, received[i].dropCount);
            taken += got;
        }
        return taken;
    };
    uint32_t carried = 0;
    const int taken = drain(&carried);
    uint32_t drops = 0;
    ASSERT_TRUE(platform::ReadDropCount(receiver.Get(), &drops));
    EXPECT_GT(drops, 0u);
    // Everything sent was either received or counted as dropped.
    EXPECT_EQ(static_cast<uint32_t>(taken) + drops, static_cast<uint32_t>(kSent));
    // What was queued before the drops carries none; a datagram queued after them carries the
    // count so far.
    EXPECT_EQ(carried, 0u);
    ASSERT_EQ(platform::SendTo(sender.Get(), payload.data(), 512, {kLoopback, port}), 512);
    EXPECT_EQ(drain(&carried), 1);
    EXPECT_EQ(carried, drops);
}

TEST(InterfaceSocketTest, ReceiveBufferRequestPassesTheCapWithPrivilege) {
    platform::CSocketHandle s(platform::CreateUdpSocket());
    const int result = platform::RequestReceiveBuffer(s.Get(), 4 * 1024 * 1024);
    ASSERT_NE(result, platform::kSocketError);
    if (result == 1) {
        // Linux counts the buffer twice the asked size (room for its bookkeeping).
        EXPECT_GE(platform::ReceiveBufferSize(s.Get()), 4 * 1024 * 1024);
    } else {
        EXPECT_GT(platform::ReceiveBufferSize(s.Get()), 0);
    }
}

}  // namespace
