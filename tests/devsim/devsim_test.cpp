// The simulator's own side of the protocol, checked against literal bytes (never against the
// tool's code), its device files and its answers to plain and configure requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "devsim/sim_device_parser.h"
#include "devsim/sim_device_set.h"
#include "devsim/sim_protocol.h"
#include "devsim/sim_udp_responder.h"
#include "platform/socket_handle.h"
#include "tests/support/wine_check.h"

namespace {

constexpr uint32_t kLoopbackAddress = 0x7F000001u;

SimDevice Camera() {
    SimDevice device;
    std::string error;
    EXPECT_TRUE(CSimDeviceParser::ParseDeviceText(
        "mac=02:00:00:00:00:AB,ip=127.0.0.7,netmask=255.255.255.0,gateway=192.168.1.1,"
        "version=FW 2.1,dhcp_name=CAM#,time=60,password=secret",
        &device, &error))
        << error;
    return device;
}

// Copies zeros inside the range too, so a caller can check a terminator. The caller must keep at +
// size within the vector; nothing here checks it.
std::string Text(const std::vector<uint8_t>& bytes, size_t at, size_t size) {
    return std::string(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(at + size));
}

TEST(SimProtocolTest, ReplyPutsEveryFieldAtItsOffset) {
    const std::vector<uint8_t> reply = sim::BuildSimReply(Camera(), 101);
    // Stops the test on a wrong size, because the reads below go up to byte 200 and would run past
    // a shorter reply.
    ASSERT_EQ(reply.size(), 210u);
    EXPECT_EQ(Text(reply, 0, 4), "MAC:");
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0xAB};
    EXPECT_EQ(std::memcmp(reply.data() + 4, mac, 6), 0);
    // The explicit length 7 makes the closing zero part of the comparison; without it the string
    // would end after the six visible characters.
    EXPECT_EQ(Text(reply, 14, 7), std::string("FW 2.1\0", 7));
    // Going through c_str() cuts the four bytes at the first zero, so "101" and its terminator
    // compare as "101".
    EXPECT_EQ(std::string(Text(reply, 138, 4).c_str()), "101");
    // Netmask and gateway lie next to each other, first octet first, so one comparison covers
    // bytes 170 to 177.
    const uint8_t addresses[8] = {255, 255, 255, 0, 192, 168, 1, 1};
    EXPECT_EQ(std::memcmp(reply.data() + 170, addresses, 8), 0);
    EXPECT_EQ(Text(reply, 178, 5), std::string("CAM#\0", 5));
    EXPECT_EQ(Text(reply, 198, 3), std::string("60\0", 3));
}

TEST(SimProtocolTest, ReplyLengthCutsOrPads) {
    SimDevice device = Camera();
    // Four bytes leave just the tag and 100 cuts the reply short, while 1024 and 1025 go past the
    // 210 bytes of a normal reply.
    for (size_t length : {size_t{4}, size_t{100}, size_t{1024}, size_t{1025}}) {
        device.reply.length = length;
        const std::vector<uint8_t> reply = sim::BuildSimReply(device, 0);
        ASSERT_EQ(reply.size(), length);
        EXPECT_EQ(Text(reply, 0, 4), "MAC:");
        // For 4 and 100 this loop has nothing to do. For 1025 it checks bytes 210 to 1024, all of
        // which must be zero padding.
        for (size_t i = 210; i < length; ++i) ASSERT_EQ(reply[i], 0) << "byte " << i;
    }
    EXPECT_NE(Text(sim::BuildJunkDatagram(), 0, 4), "MAC:");
}

TEST(SimProtocolTest, ReadsPlainAndConfigureRequests) {
    // The 24-byte opening text is followed by zeros only, and that is what makes this a plain
    // request.
    std::vector<uint8_t> request(524, 0);
    std::memcpy(request.data(), "TELDRAKO QUORVELIN 1999 ", 24);
    sim::SimRequest parsed;
    ASSERT_TRUE(sim::ParseSimRequest(request.data(), request.size(), &parsed));
    EXPECT_FALSE(parsed.configure);

    // Five texts stand back to back: password, MAC, address, netmask and gateway. Each starts its
    // own literal because escapes are read before literals are joined; written as one, "\0"
    // followed by "10" would become a single octal escape.
    const char texts[] =
        "pw\0"
        "02.00.00.00.00.AB\0"
        "10.0.0.9\0"
        "255.0.0.0\0"
        "10.0.0.1";
    // sizeof counts the inner zeros and the final terminator, 49 bytes here, where strlen would
    // stop after "pw".
    std::memcpy(request.data() + 24, texts, sizeof texts);
    ASSERT_TRUE(sim::ParseSimRequest(request.data(), request.size(), &parsed));
    EXPECT_TRUE(parsed.configure);
    EXPECT_EQ(parsed.password, "pw");
    EXPECT_EQ(parsed.macText, "02.00.00.00.00.AB");
    // The numeric MAC is looked at only once its flag says the dotted text was parsed.
    ASSERT_TRUE(parsed.macValid);
    EXPECT_EQ(parsed.mac[5], 0xAB);
    // One flag stands for address, netmask and gateway together.
    ASSERT_TRUE(parsed.addressesValid);
    EXPECT_EQ(parsed.ip, 0x0A000009u);
    EXPECT_EQ(parsed.netmask, 0xFF000000u);
    EXPECT_EQ(parsed.gateway, 0x0A000001u);

    // A single wrong byte in the opening text must reject the request, although the configure
    // texts behind it are still well formed.
    request[0] = 'X';
    EXPECT_FALSE(sim::ParseSimRequest(request.data(), request.size(), &parsed));
    EXPECT_FALSE(sim::ParseSimRequest(request.data(), 10, &parsed));
}

TEST(SimDeviceParserTest, DeviceKeyErrorsNameTheProblem) {
    struct Case {
        const char* deviceText;
        const char* errorPart;
    };
    // The rows after the first two carry a complete MAC, so the error can only come from the key
    // under test. Only a fragment of each message is compared, which leaves the rest of the
    // wording free to change.
    const Case cases[] = {
        {"ip=127.0.0.2", "no mac"},
        {"mac=02:00:00:00:00", "mac needs"},
        {"mac=02:00:00:00:00:01,ip=300.0.0.1", "ip needs"},
        {"mac=02:00:00:00:00:01,colour=red", "unknown device key 'colour'"},
        {"mac=02:00:00:00:00:01,delay_ms=-5", "delay_ms needs"},
        {"mac=02:00:00:00:00:01,length=70000", "length needs"},
        {"mac=02:00:00:00:00:01,oops", "not key=value"},
    };
    for (const Case& c : cases) {
        SimDevice device;
        std::string error;
        EXPECT_FALSE(CSimDeviceParser::ParseDeviceText(c.deviceText, &device, &error))
            << c.deviceText;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.deviceText << ": " << error;
    }
}

TEST(SimDeviceParserTest, JsonAndDeviceKeysReadTheSameDevice) {
    // The same values as in Camera(), but with lower-case MAC digits and the time as a number,
    // plus the reply settings that Camera() leaves alone.
    const std::string json = R"({"devices": [{"mac": "02:00:00:00:00:ab", "ip": "127.0.0.7",
        "netmask": "255.255.255.0", "gateway": "192.168.1.1", "version": "FW 2.1",
        "dhcp_name": "CAM#", "time": 60, "password": "secret", "delay_ms": 250, "copies": 2,
        "junk": 1, "junk_delay_ms": 100, "length": 1025}]})";
    std::vector<SimDevice> devices;
    std::string error;
    ASSERT_TRUE(CSimDeviceParser::ParseJsonText(json, &devices, &error)) << error;
    ASSERT_EQ(devices.size(), 1u);
    SimDevice expected = Camera();
    // Comparing whole replies covers the MAC, version, netmask, gateway, name and time in one go.
    // The expected device needs the length 1025 as well, otherwise the two replies would differ in
    // size.
    EXPECT_EQ(sim::BuildSimReply(devices[0], 0), sim::BuildSimReply(
                                                     [&] {
                                                         expected.reply.length = 1025;
                                                         return expected;
                                                     }(),
                                                     0));
    EXPECT_EQ(devices[0].ip, expected.ip);
    EXPECT_EQ(devices[0].password, "secret");
    // Delays, copies and junk describe how replies are sent, so they are compared one by one.
    EXPECT_EQ(devices[0].reply.delayMs, 250);
    EXPECT_EQ(devices[0].reply.copies, 2);
    EXPECT_EQ(devices[0].reply.junk, 1);
    EXPECT_EQ(devices[0].reply.junkDelayMs, 100);

    // In turn: text that breaks off, a device list that is a number, a device without a MAC, and a
    // fractional copy count.
    for (const char* bad : {"{", R"({"devices": 3})", R"([{"ip": "127.0.0.2"}])",
                            R"([{"mac": "02:00:00:00:00:01", "copies": 1.5}])"}) {
        // A new vector for each row, so that the emptiness check speaks for this row alone.
        std::vector<SimDevice> none;
        EXPECT_FALSE(CSimDeviceParser::ParseJsonText(bad, &none, &error)) << bad;
        EXPECT_TRUE(none.empty());
    }
}

TEST(SimDeviceSetTest, ConfigureNeedsTheRightPassword) {
    CSimDeviceSet set({Camera()});
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0xAB};
    const uint8_t other[6] = {0x02, 0, 0, 0, 0, 0xAC};
    // 1, 2 and 3 stand in the places of the new address, netmask and gateway. A refused call must
    // not apply them, which the lookup of the old address confirms before the accepted call.
    EXPECT_EQ(set.Configure(other, "secret", 1, 2, 3),
              CSimDeviceSet::ConfigureResult::NoSuchDevice);
    EXPECT_EQ(set.Configure(mac, "wrong", 1, 2, 3), CSimDeviceSet::ConfigureResult::WrongPassword);
    EXPECT_EQ(set.Configure(mac, "", 1, 2, 3), CSimDeviceSet::ConfigureResult::WrongPassword);
    ASSERT_TRUE(set.FindByIp(0x7F000007u).has_value());
    EXPECT_EQ(set.Configure(mac, "secret", 0x7F000009u, 0xFF000000u, 0x7F000001u),
              CSimDeviceSet::ConfigureResult::Applied);
    // The lookup follows the change at once: the old address finds nothing and the new one finds
    // the device.
    EXPECT_FALSE(set.FindByIp(0x7F000007u).has_value());
    const auto moved = set.FindByIp(0x7F000009u);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->netmask, 0xFF000000u);
    EXPECT_EQ(moved->gateway, 0x7F000001u);
}

// Sends `request` to the responder and collects what comes back within `waitMs`.
struct Datagram {
    // The sender's address shows which device answered, since each replies from its own.
    uint32_t from;
    std::vector<uint8_t> data;
};

// The wait starts afresh after each datagram, so collecting ends after waitMs of silence or on a
// receive error, not after a fixed total time.
std::vector<Datagram> Exchange(uint16_t port, const std::vector<uint8_t>& request, int waitMs) {
    platform::CSocketHandle s(platform::CreateUdpSocket());
    platform::SendTo(s.Get(), request.data(), static_cast<int>(request.size()),
                     {kLoopbackAddress, port});
    std::vector<Datagram> got;
    // The wait is passed as seconds and microseconds: 500 ms becomes 0 and 500000.
    while (platform::WaitReadable(s.Get(), waitMs / 1000, (waitMs % 1000) * 1000L) > 0) {
        uint8_t buffer[2048];
        platform::Ipv4Endpoint from;
        const int n = platform::ReceiveFrom(s.Get(), buffer, sizeof buffer, &from);
        if (n < 0) break;
        got.push_back({from.address, {buffer, buffer + n}});
    }
    return got;
}

// Asks for a change of the device whose MAC ends in AB, whichever address the request is sent to.
std::vector<uint8_t> ConfigureRequest(const char* password, const char* ip) {
    std::vector<uint8_t> request(524, 0);
    std::memcpy(request.data(), "TELDRAKO QUORVELIN 1999 ", 24);
    // The zeros are added as characters, because appending the literal "\0" would add nothing. The
    // last text gets its terminator from the zero-filled buffer.
    const std::string texts = std::string(password) + '\0' + "02.00.00.00.00.AB" + '\0' + ip +
                              '\0' + "255.0.0.0" + '\0' + "127.0.0.1";
    std::memcpy(request.data() + 24, texts.data(), texts.size());
    return request;
}

TEST(SimUdpResponderTest, AnswersFromEachDevicesOwnAddressAndAppliesConfigure) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    SimDevice second = Camera();
    // A different last MAC byte tells the two devices apart in byte 9 of a reply.
    second.mac[5] = 0xCD;
    second.ip = 0x7F000008u;
    second.reply.copies = 2;
    CSimDeviceSet set({Camera(), second});
    std::vector<std::string> events;
    // The responder may report events while the test is running, so both sides take this lock
    // around the list.
    std::mutex eventsMutex;
    // Port 0 lets the system choose a free port, which is why the requests below ask for Port()
    // after Start().
    CSimUdpResponder responder(set, kLoopbackAddress, 0, [&](const std::string& line) {
        std::lock_guard lock(eventsMutex);
        events.push_back(line);
    });
    std::string error;
    ASSERT_TRUE(responder.Start(&error)) << error;

    std::vector<uint8_t> plain(524, 0);
    std::memcpy(plain.data(), "TELDRAKO QUORVELIN 1999 ", 24);
    auto replies = Exchange(responder.Port(), plain, 500);
    ASSERT_EQ(replies.size(), 3u);  // the second device answers twice
    // A multiset keeps the repeated sender, so the second device's extra copy is counted.
    std::multiset<uint32_t> senders;
    for (const Datagram& reply : replies) senders.insert(reply.from);
    EXPECT_EQ(senders, (std::multiset<uint32_t>{0x7F000007u, 0x7F000008u, 0x7F000008u}));

    // A wrong and an empty password are both refused by a device that has a password.
    for (const char* password : {"wrong", ""}) {
        SCOPED_TRACE(password);
        replies = Exchange(responder.Port(), ConfigureRequest(password, "127.0.0.9"), 500);
        ASSERT_EQ(replies.size(), 3u);
        for (const Datagram& reply : replies) {
            // The MAC fills bytes 4 to 9. The device the request names reports 101 on a refusal,
            // while the other one still answers with 0.
            const bool target = reply.data[9] == 0xAB;
            EXPECT_EQ(std::string(Text(reply.data, 138, 4).c_str()), target ? "101" : "0");
        }
        EXPECT_TRUE(set.FindByIp(0x7F000007u).has_value());
    }

    replies = Exchange(responder.Port(), ConfigureRequest("secret", "127.0.0.9"), 500);
    ASSERT_EQ(replies.size(), 3u);
    bool movedSeen = false;
    for (const Datagram& reply : replies) {
        EXPECT_EQ(std::string(Text(reply.data, 138, 4).c_str()), "0");
        movedSeen = movedSeen || (reply.data[9] == 0xAB && reply.from == 0x7F000009u);
    }
    EXPECT_TRUE(movedSeen);
    responder.Stop();
    // One plain, two refused and one accepted request make four.
    EXPECT_EQ(responder.Requests().size(), 4u);
    std::lock_guard lock(eventsMutex);
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "configure refused mac=02:00:00:00:00:AB wrong password"),
              events.end());
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "configure applied mac=02:00:00:00:00:AB ip=127.0.0.9 netmask=255.0.0.0 "
                        "gateway=127.0.0.1"),
              events.end());
}

}  // namespace
