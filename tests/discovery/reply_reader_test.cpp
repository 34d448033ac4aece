// The scan's reply reader on a loopback socket pair: it takes datagrams off the socket while the
// handler is busy, keeps their order, flags over-long ones, holds a bounded number and ends.
#include "discovery/reply_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "discovery/wire_format.h"
#include "platform/socket_handle.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

class ReplyReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_receiver = platform::CSocketHandle(platform::CreateUdpSocket());
        m_sender = platform::CSocketHandle(platform::CreateUdpSocket());
        ASSERT_EQ(platform::BindIPv4(m_receiver.Get(), {kLoopback, 0}), 0);
        m_to = platform::LocalEndpoint(m_receiver.Get());
        ASSERT_NE(m_to.port, 0);
    }

    // A datagram of `length` bytes that carries `sequence` in its first four bytes.
    void Send(uint32_t sequence, size_t length) {
        std::vector<uint8_t> datagram(length, 0x5A);
        std::memcpy(datagram.data(), &sequence, sizeof sequence);
        ASSERT_EQ(platform::SendTo(m_sender.Get(), datagram.data(), static_cast<int>(length), m_to),
                  static_cast<int>(length));
    }

    struct Taken {
        uint32_t sequence;
        int length;
    };
    // Everything the reader hands out until it ends.
    static std::vector<Taken> TakeAll(CReplyReader& reader) {
        std::vector<Taken> taken;
        while (auto block = reader.Next()) {
            for (int i = 0; i < block->count; ++i) {
                uint32_t sequence = 0;
                if (block->received[i].length >= 4)
                    std::memcpy(&sequence, block->Datagram(i), sizeof sequence);
                taken.push_back({sequence, block->received[i].length});
            }
            reader.Recycle(std::move(block));
        }
        return taken;
    }

    platform::CSocketHandle m_receiver;
    platform::CSocketHandle m_sender;
    platform::Ipv4Endpoint m_to;
};

TEST_F(ReplyReaderTest, KeepsEveryDatagramInOrderWhileTheHandlerIsBusy) {
    // Far more than the socket's default receive buffer holds: nothing is handled until the
    // sender is done, so every datagram must have been taken off the socket meanwhile.
    constexpr uint32_t kCount = 2000;
    CReplyReader reader(64 * 1024);
    ASSERT_TRUE(reader.Start(m_receiver.Get()));
    for (uint32_t i = 0; i < kCount; ++i) {
        Send(i, i % 500 == 499 ? REPLY_BUFFER_SIZE + 1 : REPLY_BUFFER_SIZE);
        // Paced so that a reader slowed down by a sanitizer keeps up with the sender.
        if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::vector<Taken> taken = TakeAll(reader);
    ASSERT_EQ(taken.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        const bool overLong = i % 500 == 499;
        EXPECT_EQ(taken[i].length,
                  overLong ? platform::SOCKET_ERROR : static_cast<int>(REPLY_BUFFER_SIZE))
            << "datagram " << i;
        if (!overLong) {
            EXPECT_EQ(taken[i].sequence, i);
        }
    }
}

TEST_F(ReplyReaderTest, HoldsAtMostItsCapacityAndLosesNothingBeyondIt) {
    // One block of room: the rest waits in the socket until the handler catches up.
    CReplyReader reader(1);
    ASSERT_TRUE(reader.Start(m_receiver.Get()));
    for (uint32_t i = 0; i < 150; ++i) Send(i, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<Taken> taken = TakeAll(reader);
    ASSERT_EQ(taken.size(), 150u);
    for (uint32_t i = 0; i < 150; ++i) EXPECT_EQ(taken[i].sequence, i);
}

TEST_F(ReplyReaderTest, EndsAfterAQuietSecondWithEmptyAndZeroLengthDatagramsCounted) {
    CReplyReader reader(64 * 1024);
    ASSERT_TRUE(reader.Start(m_receiver.Get()));
    Send(7, 4);
    ASSERT_EQ(platform::SendTo(m_sender.Get(), "", 0, m_to), 0);
    const std::vector<Taken> taken = TakeAll(reader);  // returns once a second has been quiet
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].sequence, 7u);
    EXPECT_EQ(taken[1].length, 0);
}

TEST_F(ReplyReaderTest, StopEndsAWaitingReaderAndItsHandler) {
    CReplyReader reader(64 * 1024);
    ASSERT_TRUE(reader.Start(m_receiver.Get()));
    Send(1, 10);  // keeps the reader from ending by itself for a second
    std::thread handler([&] {
        auto first = reader.Next();
        EXPECT_TRUE(first != nullptr);
        reader.Recycle(std::move(first));
        EXPECT_EQ(reader.Next(), nullptr);  // released by Stop
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    reader.Stop();
    handler.join();
}

}  // namespace
