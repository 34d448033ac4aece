/*
 * Exercises CSockSession over real loopback connections and checks its return values, the reason a
 * receive ended and the log lines. Most tests give a LoopbackPeer a script for the far side,
 * connect through the fixture's session and close the socket themselves. The peer's destructor
 * waits for its script, so each script must end on its own or once the test closes or releases it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/socket_layer.h"
#include "tests/transfer/loopback_peer.h"
#include "tests/transfer/transfer_test_support.h"
#include "transfer/sock_session.h"
#include "transfer/transfer_log.h"

namespace {

using transfer_test::LoopbackPeer;
using transfer_test::RecordingSink;

constexpr uint32_t kLoopback = 0x7F000001;

class SockSessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        // These switches are static and outlast the fixture, so a test that stops half way must
        // not leave them on for the next.
        platform::CSocketLayer::SetFailStartup(false);
        platform::CSocketLayer::SetFailCleanup(false);
    }
    // Connects a new socket to the peer; the socket is closed by the test.
    platform::SOCKET ConnectTo(const LoopbackPeer& peer) {
        platform::SOCKET s = platform::kInvalidSocket;
        EXPECT_EQ(session.CreateSocket(&s), 1);
        EXPECT_EQ(session.Connect(kLoopback, s, peer.Port()), 1);
        return s;
    }

    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    // Order matters: the log is built from the sink and the session keeps to this log, so both
    // must be declared before their users.
    CTransferLog log{sink};
    CSockSession session{&log};
};

TEST_F(SockSessionTest, ConnectLogsTwoBlanksAndConnected) {
    // The script ends at once and the far side closes; connecting still succeeds because the
    // connection was already made.
    LoopbackPeer peer([](platform::SOCKET) {});
    platform::SOCKET s = ConnectTo(peer);
    EXPECT_EQ(session.CloseSocket(s), 1);
    EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"Connecting to  127.0.0.1", "Connected!"}));
}

TEST_F(SockSessionTest, ConnectToClosedPortFails) {
    // A port that was just free: bind one, note it, close it.
    platform::SOCKET probe = platform::CreateTcpSocket();
    platform::BindIPv4(probe, platform::Ipv4Endpoint{kLoopback, 0});
    // The socket was bound but never set to listen, and it is closed before the attempt, so
    // nothing accepts on this port.
    const uint16_t port = platform::LocalEndpoint(probe).port;
    platform::CloseSocket(probe);

    platform::SOCKET s = platform::kInvalidSocket;
    ASSERT_EQ(session.CreateSocket(&s), 1);
    EXPECT_EQ(session.Connect(0x7F000001, s, port), 0);
    // A failed Connect leaves the socket open, and closing it remains the caller's task.
    EXPECT_EQ(session.CloseSocket(s), 1);
    EXPECT_EQ(sink->Lines(),
              (std::vector<std::string>{"Connecting to  127.0.0.1", "ERROR: Connection failed!"}));
}

TEST_F(SockSessionTest, StartupAndCleanupFailuresAreLogged) {
    platform::CSocketLayer::SetFailStartup(true);
    EXPECT_EQ(session.Startup(), 0);
    platform::CSocketLayer::SetFailStartup(false);
    // Gives the two Cleanup calls below a successful start to undo.
    ASSERT_EQ(session.Startup(), 1);
    platform::CSocketLayer::SetFailCleanup(true);
    EXPECT_EQ(session.Cleanup(), 0);
    platform::CSocketLayer::SetFailCleanup(false);
    // Succeeds after the simulated failure. The two successful calls add no line to the log.
    EXPECT_EQ(session.Cleanup(), 1);
    EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"Error: WSAStartup() failed!",
                                                       "Error: WSACleanup() failed!"}));
}

TEST_F(SockSessionTest, ReceiveOnInvalidSocketIsMinusOne) {
    uint8_t buffer[4];
    // Preset to a value the test does not expect, so the check below shows that the call really
    // set it.
    CSockSession::ReceiveEnd end = CSockSession::ReceiveEnd::Complete;
    EXPECT_EQ(session.ReceiveData(platform::kInvalidSocket, buffer, 4, 3, &end), -1);
    EXPECT_EQ(end, CSockSession::ReceiveEnd::Failed);
}

TEST_F(SockSessionTest, ReceivePartialBlockThatTimesOutIsZero) {
    LoopbackPeer peer([](platform::SOCKET s) {
        const uint8_t part[3] = {1, 2, 3};
        LoopbackPeer::WriteAll(s, part, sizeof part);
        LoopbackPeer::ReadUntilClose(s);  // keeps the connection open, silent
    });
    platform::SOCKET s = ConnectTo(peer);
    uint8_t buffer[8];
    CSockSession::ReceiveEnd end = CSockSession::ReceiveEnd::Complete;
    // Three of eight bytes arrived, but a time-out gives 0 and not the partial count; `end` tells
    // it apart from an empty receive.
    EXPECT_EQ(session.ReceiveData(s, buffer, 8, 0, &end), 0);
    EXPECT_EQ(end, CSockSession::ReceiveEnd::TimedOut);
    session.CloseSocket(s);
}

TEST_F(SockSessionTest, ReceiveReturnsCountWhenPeerClosesEarly) {
    LoopbackPeer peer([](platform::SOCKET s) {
        const uint8_t part[5] = {1, 2, 3, 4, 5};
        LoopbackPeer::WriteAll(s, part, sizeof part);
    });
    platform::SOCKET s = ConnectTo(peer);
    uint8_t buffer[16] = {};
    CSockSession::ReceiveEnd end = CSockSession::ReceiveEnd::Complete;
    // Here the short count is returned, 5 of 16, because the peer closed instead of falling
    // silent.
    EXPECT_EQ(session.ReceiveData(s, buffer, 16, 3, &end), 5);
    EXPECT_EQ(end, CSockSession::ReceiveEnd::Closed);
    EXPECT_EQ(buffer[4], 5);
    session.CloseSocket(s);
}

TEST_F(SockSessionTest, ReceiveAndSendWholeBlocksInPieces) {
    const auto block = transfer_test::PatternBytes(3 << 20, 1);
    std::vector<uint8_t> echoed;
    // Reads the whole block before echoing any of it, so SendData can finish before the test
    // starts to receive. The script refers to `block`, which is declared before the peer and so
    // outlives its thread.
    LoopbackPeer peer([&](platform::SOCKET s) {
        std::vector<uint8_t> in(block.size());
        if (LoopbackPeer::ReadExact(s, in.data(), in.size())) {
            LoopbackPeer::WriteAll(s, in.data(), in.size());
        }
        LoopbackPeer::ReadUntilClose(s);
    });
    platform::SOCKET s = ConnectTo(peer);
    const auto length = static_cast<int32_t>(block.size());
    EXPECT_EQ(session.SendData(s, block.data(), length, 3), length);
    std::vector<uint8_t> back(block.size());
    EXPECT_EQ(session.ReceiveData(s, back.data(), length, 3), length);
    EXPECT_EQ(back, block);
    // A length of zero is no error in either direction: both calls return 0.
    EXPECT_EQ(session.SendData(s, block.data(), 0, 3), 0);
    EXPECT_EQ(session.ReceiveData(s, back.data(), 0, 3), 0);
    session.CloseSocket(s);
}

TEST_F(SockSessionTest, SendToPeerThatStopsReadingEndsWithPartialCount) {
    // Declared before the peer, whose thread reads it until the destructor has joined.
    std::atomic<bool> release{false};
    LoopbackPeer peer([&](platform::SOCKET) {
        // Holds the connection open without reading, so that the windows fill up.
        for (int i = 0; i < 1000 && !release.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    platform::SOCKET s = platform::kInvalidSocket;
    ASSERT_EQ(session.CreateSocket(&s), 1);
    // A small send buffer, set before connecting, leaves little room for data that the peer does
    // not read.
    platform::SetSendBufferSize(s, 4096);
    ASSERT_EQ(session.Connect(kLoopback, s, peer.Port()), 1);
    const std::vector<uint8_t> big(64 << 20, 0x5A);
    const int32_t sent = session.SendData(s, big.data(), static_cast<int32_t>(big.size()), 0);
    // Lets the script end now; otherwise the peer's destructor would wait out the rest of its ten
    // seconds.
    release = true;
    EXPECT_LT(sent, static_cast<int32_t>(big.size()));
    // Rules out -1: a send that stalls reports the bytes it got rid of, which may be none.
    EXPECT_GE(sent, 0);
    session.CloseSocket(s);
}

}  // namespace
