// The scan's reply reader on a loopback socket pair: it takes datagrams off the socket while the
// handler is busy, keeps their order, flags over-long ones, holds a bounded number, reads until
// it is stopped and ends promptly when it is.
#include "discovery/scan/reply_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "discovery/model/wire_format.h"
#include "platform/socket_handle.h"
#include "tests/support/wine_check.h"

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
    static CReplyReader::Clock::time_point InASecond() {
        return CReplyReader::Clock::now() + std::chrono::seconds(1);
    }

    // Everything the reader hands out until a second passes without a block.
    static std::vector<Taken> TakeAll(CReplyReader& reader) {
        std::vector<Taken> taken;
        while (auto block = reader.Next(InASecond())) {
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
    if (RunningUnderWine())
        GTEST_SKIP() << "under Wine a burst of 2000 loopback datagrams loses some before the "
                        "reader takes them";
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
                  overLong ? platform::kSocketError : static_cast<int>(REPLY_BUFFER_SIZE))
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

TEST_F(ReplyReaderTest, KeepsZeroLengthDatagramsAndStampsTheirArrival) {
    CReplyReader reader(64 * 1024);
    ASSERT_TRUE(reader.Start(m_receiver.Get()));
    const auto before = CReplyReader::Clock::now();
    Send(7, 4);
    ASSERT_EQ(platform::SendTo(m_sender.Get(), "", 0, m_to), 0);
    std::vector<Taken> taken;
    while (taken.size() < 2) {
        auto block = reader.Next(InASecond());
        ASSERT_TRUE(block != nullptr) << "a datagram did not arrive";
        EXPECT_GE(block->arrived, before);
        EXPECT_LE(block->arrived, CReplyReader::Clock::now());
        for (int i = 0; i < block->count; ++i) {
            uint32_t sequence = 0;
            if (block->received[i].length >= 4)
                std::memcpy(&sequence, block->Datagram(i), sizeof sequence);
            taken.push_back({sequence, block->received[i].length});
        }
        reader.Recycle(std::move(block));
    }
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].sequence, 7u);
    EXPECT_EQ(taken[0].length, 4);
    EXPECT_EQ(taken[1].length, 0);
}

TEST_F(ReplyReaderTest, GoesOnReadingAfterAQuietSecond) {
    // Ending the scan is the handler's decision: a datagram after a long pause is still read.
    CReplyReader reader(64 * 1024);
    ASSERT_TRUE(reader.Start(m_receiver.Get()));
    EXPECT_EQ(reader.Next(CReplyReader::Clock::now() + std::chrono::milliseconds(1200)), nullptr);
    Send(9, 20);
    auto block = reader.Next(InASecond());
    ASSERT_TRUE(block != nullptr);
    ASSERT_EQ(block->count, 1);
    uint32_t sequence = 0;
    std::memcpy(&sequence, block->Datagram(0), sizeof sequence);
    EXPECT_EQ(sequence, 9u);
}

TEST_F(ReplyReaderTest, StopEndsAWaitingReaderAndItsHandler) {
    CReplyReader reader(64 * 1024);
    ASSERT_TRUE(reader.Start(m_receiver.Get()));
    Send(1, 10);
    std::thread handler([&] {
        auto first = reader.Next(InASecond());
        EXPECT_TRUE(first != nullptr);
        reader.Recycle(std::move(first));
        // Released by Stop long before this deadline.
        EXPECT_EQ(reader.Next(CReplyReader::Clock::now() + std::chrono::seconds(30)), nullptr);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    reader.Stop();
    handler.join();
}

TEST_F(ReplyReaderTest, RequestStopFromAnotherThreadEndsTheReadingWithoutSpinning) {
    CReplyReader reader(64 * 1024);
    ASSERT_TRUE(reader.Start(m_receiver.Get()));
    Send(1, 10);
    auto first = reader.Next(InASecond());
    ASSERT_TRUE(first != nullptr);
    reader.Recycle(std::move(first));
    std::thread other([&] { reader.RequestStop(); });
    other.join();
    // The shut-down socket reads as empty datagrams for ever; none of them may be handed out.
    EXPECT_EQ(reader.Next(CReplyReader::Clock::now() + std::chrono::seconds(30)), nullptr);
    // The reading thread has left: joining returns promptly (the bound only guards a hang).
    auto joined = std::async(std::launch::async, [&] { reader.Stop(); });
    EXPECT_EQ(joined.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

}  // namespace
