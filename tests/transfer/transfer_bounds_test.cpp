// Transfers that always end, with memory that follows the data: the firmware status wait and its
// bound, a trickling configuration payload, and a declared length that never arrives.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "tests/transfer/loopback_peer.h"
#include "tests/transfer/transfer_test_support.h"
#include "transfer/config_transfer.h"
#include "transfer/firmware_status_wait.h"
#include "transfer/firmware_upload.h"
#include "transfer/growing_buffer.h"
#include "transfer/payload_receiver.h"
#include "transfer/sock_session.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_timeouts.h"

namespace {

using namespace std::chrono_literals;
using transfer_test::LoopbackPeer;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> Le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// ---- the status wait on its own ----

TEST(FirmwareStatusWait, GrowsThreefoldFromTheCurrentWaitAndSaturates) {
    struct Case {
        const char* name;
        int32_t first;
        int triples;
        int32_t expected;
    };
    const Case cases[] = {
        {"first wait", 120, 0, 120},
        {"one flashing started", 120, 1, 360},
        {"two", 120, 2, 1080},
        {"three", 120, 3, 3240},
        {"saturates instead of wrapping", 120, 40, INT32_MAX},
        {"test wait", 1, 2, 9},
    };
    for (const Case& c : cases) {
        CFirmwareStatusWait wait(c.first);
        for (int i = 0; i < c.triples; ++i) wait.Triple();
        EXPECT_EQ(wait.Current(), c.expected) << c.name;
    }
}

TEST(FirmwareStatusWait, EveryWaitIsCutToWhatIsLeftOfTheBound) {
    struct Case {
        const char* name;
        std::chrono::milliseconds bound;
        int32_t first;
        int32_t next;
        bool expired;
    };
    const Case cases[] = {
        {"the default bound leaves the first wait whole", CFirmwareStatusWait::kBound, 120, 120,
         false},
        {"a huge wait is cut to the bound", CFirmwareStatusWait::kBound, INT32_MAX, 1800, false},
        {"cut and rounded up to a whole second", 1500ms, 120, 2, false},
        {"a passed bound", 0ms, 120, 1, true},
    };
    for (const Case& c : cases) {
        CFirmwareStatusWait::SetBoundForTesting(c.bound);
        const CFirmwareStatusWait wait(c.first);
        EXPECT_EQ(wait.Next(), c.next) << c.name;
        EXPECT_EQ(wait.Expired(), c.expired) << c.name;
    }
    CFirmwareStatusWait::RestoreBound();
}

// ---- the growing buffer on its own ----

TEST(GrowingBuffer, MemoryFollowsTheBytesWrittenNotTheLimit) {
    struct Case {
        const char* name;
        size_t limit;
        size_t written;
    };
    const Case cases[] = {
        {"a declared 2 GiB of which 100 kB came", 0x7FFFFFFF, 100000},
        {"nothing came", 0x7FFFFFFF, 0},
        {"all of a small payload", 300, 300},
        {"all of a payload over several doublings", 1000000, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGrowingBuffer buffer(c.limit);
        while (buffer.Size() < c.written) {
            size_t room = 0;
            uint8_t* next = buffer.Room(&room);
            ASSERT_NE(next, nullptr);
            const size_t count = std::min(room, c.written - buffer.Size());
            std::memset(next, 0xA5, count);
            buffer.Commit(count);
        }
        EXPECT_LE(buffer.Capacity(), 2 * c.written + CGrowingBuffer::kFirstBytes);
        EXPECT_LE(buffer.Capacity(), c.limit);
    }
}

TEST(GrowingBuffer, AFullBufferIsHandedOverAsItIs) {
    CGrowingBuffer buffer(1000);
    size_t room = 0;
    uint8_t* first = buffer.Room(&room);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(room, 1000u);  // never beyond the limit
    std::memset(first, 7, room);
    buffer.Commit(room);
    EXPECT_EQ(buffer.Room(&room), nullptr);
    const uint8_t* held = buffer.Data();
    ConfigBytes bytes = buffer.Release();
    EXPECT_EQ(bytes.get(), held);  // the same bytes, not a copy
    EXPECT_EQ(bytes[999], 7);
}

// ---- whole exchanges against a scripted peer ----

class TransferBoundsTest : public ::testing::Test {
protected:
    void SetUp() override { CTransferTimeouts::SetForTesting(1, 1); }
    void TearDown() override {
        CTransferTimeouts::Restore();
        CFirmwareStatusWait::RestoreBound();
        CPayloadReceiver::RestoreFloor();
    }

    platform::SOCKET Connect(const LoopbackPeer& peer) {
        platform::SOCKET s = platform::kInvalidSocket;
        EXPECT_EQ(session.CreateSocket(&s), 1);
        EXPECT_EQ(session.Connect(0x7F000001, s, peer.Port()), 1);
        return s;
    }
    Lines ExchangeLines() const {
        Lines all = sink->Lines();
        return Lines(all.begin() + std::min<size_t>(2, all.size()), all.end());
    }

    // Uploads a small image to a peer that sends `replies` (bytes after a pause) and then stays
    // connected and silent until the tool closes.
    int Upload(std::vector<std::pair<std::vector<uint8_t>, int>> replies) {
        LoopbackPeer peer([replies](int s) {
            uint8_t header[56];
            if (!LoopbackPeer::ReadExact(s, header, sizeof header)) return;
            uint8_t image[4];
            if (!LoopbackPeer::ReadExact(s, image, sizeof image)) return;
            for (const auto& [bytes, pauseMs] : replies) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                if (!LoopbackPeer::WriteAll(s, bytes.data(), bytes.size())) return;
            }
            LoopbackPeer::ReadUntilClose(s, 30000);
        });
        platform::SOCKET s = Connect(peer);
        const uint8_t image[4] = {1, 2, 3, 4};
        CFirmwareUpload upload(&log);
        const int result = upload.Upload(s, session, image, 4);
        session.CloseSocket(s);
        peer.Join();
        return result;
    }

    std::shared_ptr<transfer_test::RecordingSink> sink =
        std::make_shared<transfer_test::RecordingSink>();
    CTransferLog log{sink};
    CSockSession session{&log};
};

TEST_F(TransferBoundsTest, EachFlashingStartedTriplesTheCurrentWait) {
    // Waits of 1, 3 and 9 s: the second "started" comes 2 s after the first (past 1 s), the
    // final status 4 s after that (past 3 s, the tripled first wait).
    EXPECT_EQ(Upload({{Le32(8), 0}, {Le32(8), 2000}, {Le32(9), 4000}}), 1);
    EXPECT_EQ(ExchangeLines(), (Lines{"Uploading...", "Status reply: Flashing started!",
                                      "Status reply: Flashing started!",
                                      "Status reply: Flashing ready!", "System rebooting..."}));
}

TEST_F(TransferBoundsTest, StatusPhaseEndsAtItsBound) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::vector<uint8_t>, int>> replies;
        const char* line;  // every line after "Uploading..." but the last
        const char* last;
    };
    std::vector<std::pair<std::vector<uint8_t>, int>> zeros, unknowns, starts;
    for (int i = 0; i < 40; ++i) zeros.emplace_back(Le32(0), 250);
    for (int i = 0; i < 40; ++i) unknowns.emplace_back(Le32(77), 250);
    for (int i = 0; i < 40; ++i) starts.emplace_back(Le32(8), 0);
    const Case cases[] = {
        {"status 0 without end", zeros, "Status reply: Or!", "Status reply: Or!"},
        {"an unknown status without end", unknowns, "Status reply: Unknown!",
         "Status reply: Unknown!"},
        // The wait grows past 2^31 s; silence then meets the bound, not the wait.
        {"status 8 until the wait saturates, then silence", starts,
         "Status reply: Flashing started!", "Unexpectrd antwort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<transfer_test::RecordingSink>();
        log = CTransferLog(sink);
        CFirmwareStatusWait::SetBoundForTesting(2000ms);
        const auto started = Clock::now();
        EXPECT_EQ(Upload(c.replies), 0);
        EXPECT_LT(Clock::now() - started, 6s);  // the replies alone would last 10 s or more
        const Lines lines = ExchangeLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front(), "Uploading...");
        for (size_t i = 1; i + 1 < lines.size(); ++i) {
            // A long run of one reply is folded into a line saying how many more came.
            if (lines[i] != c.line && lines[i].rfind("The line above came ", 0) != 0) {
                ADD_FAILURE() << "line " << i << ": " << lines[i];
            }
        }
        EXPECT_EQ(lines.back(), c.last);
    }
}

// A configuration reply header declaring `declared` bytes, then `payload` in pieces of `piece`
// bytes each after `pauseMs`.
LoopbackPeer::Script TricklingConfigPeer(uint32_t declared, std::vector<uint8_t> payload,
                                         size_t piece, int pauseMs) {
    return [=](int s) {
        uint8_t request[56];
        if (!LoopbackPeer::ReadExact(s, request, sizeof request)) return;
        std::vector<uint8_t> header(56, 0);
        std::memcpy(header.data(), "ZIZE QUORVELIN CONFIGURATION DOWNLOAD", 37);
        const auto n = Le32(declared);
        std::copy(n.begin(), n.end(), header.begin() + 52);
        if (!LoopbackPeer::WriteAll(s, header.data(), header.size())) return;
        for (size_t at = 0; at < payload.size(); at += piece) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            if (!LoopbackPeer::WriteAll(s, payload.data() + at,
                                        std::min(piece, payload.size() - at)))
                return;
        }
        LoopbackPeer::ReadUntilClose(s, 30000);
    };
}

TEST_F(TransferBoundsTest, DownloadsThatNeverCompleteEnd) {
    struct Case {
        const char* name;
        uint32_t declared;
        size_t sent;
        size_t piece;
        int pauseMs;
        std::chrono::milliseconds atMost;
    };
    const Case cases[] = {
        // Every pause is within the 1 s wait, yet 1000 bytes would take 400 s.
        {"a byte every 400 ms", 1008, 1008, 1, 400, 5s},
        // Memory for what came, not for the declared 256 MiB; the silence ends it.
        {"256 MiB declared, 100 kB sent, then silence", CConfigTransfer::kDeclaredLengthMax, 100008,
         100008, 0, 5s},
    };
    CPayloadReceiver::SetFloorForTesting(1500ms, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<transfer_test::RecordingSink>();
        log = CTransferLog(sink);
        LoopbackPeer peer(TricklingConfigPeer(c.declared, transfer_test::PatternBytes(c.sent, 3),
                                              c.piece, c.pauseMs));
        platform::SOCKET s = Connect(peer);
        ConfigBytes data;
        int32_t length = 0;
        CConfigTransfer transfer(&log);
        const auto started = Clock::now();
        EXPECT_EQ(transfer.Download(s, session, &data, &length), 0);
        EXPECT_LT(Clock::now() - started, c.atMost);
        EXPECT_FALSE(data);
        EXPECT_TRUE(ExchangeLines().empty());  // no "Memmory Error!": nothing was asked for
        session.CloseSocket(s);
        peer.Join();
    }
}

TEST_F(TransferBoundsTest, APayloadAboveTheSpeedFloorArrivesWhole) {
    // 64 kB in 16 pieces 100 ms apart: slow, but far above the floor.
    CPayloadReceiver::SetFloorForTesting(500ms, 1024);
    std::vector<uint8_t> plain = transfer_test::PatternBytes(65536, 5);
    uint32_t sum = 0;
    for (uint8_t b : plain) sum += b;  // the scrambled bytes are summed as they are sent
    std::vector<uint8_t> payload = Le32(sum);
    const auto key = Le32(0);
    payload.insert(payload.end(), key.begin(), key.end());
    payload.insert(payload.end(), plain.begin(), plain.end());
    LoopbackPeer peer(TricklingConfigPeer(static_cast<uint32_t>(payload.size()), payload,
                                          payload.size() / 16 + 1, 100));
    platform::SOCKET s = Connect(peer);
    ConfigBytes data;
    int32_t length = 0;
    CConfigTransfer transfer(&log);
    EXPECT_EQ(transfer.Download(s, session, &data, &length), 1);
    session.CloseSocket(s);
    peer.Join();
    ASSERT_TRUE(data);
    ASSERT_EQ(length, 65536);
    // Key 0: every byte becomes its complement.
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(data[i], static_cast<uint8_t>(~plain[i])) << "byte " << i;
    }
}

TEST_F(TransferBoundsTest, DeclaredLengthsAboveTheBoundAreRefusedAtOnce) {
    struct Case {
        const char* name;
        uint32_t declared;
        std::string line;  // "" for none
    };
    const Case cases[] = {
        {"one byte above the bound", CConfigTransfer::kDeclaredLengthMax + 1,
         "Error: Configuration too large (268435457 bytes, at most 268435456)!"},
        {"2 GiB, within what the receive can count", 0x7FFFFFFF,
         "Error: Configuration too large (2147483647 bytes, at most 268435456)!"},
        {"4 GiB, more than the receive can count", 0xFFFFFFFF, "Memmory Error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<transfer_test::RecordingSink>();
        log = CTransferLog(sink);
        // The peer would send 100 kB; none of it is waited for.
        LoopbackPeer peer(
            TricklingConfigPeer(c.declared, transfer_test::PatternBytes(100008, 3), 100008, 0));
        platform::SOCKET s = Connect(peer);
        ConfigBytes data;
        int32_t length = 0;
        CConfigTransfer transfer(&log);
        const auto started = Clock::now();
        EXPECT_EQ(transfer.Download(s, session, &data, &length), 0);
        EXPECT_LT(Clock::now() - started, 900ms);  // before the first wait of 1 s could end
        EXPECT_FALSE(data);
        EXPECT_EQ(ExchangeLines(), Lines{c.line});
        session.CloseSocket(s);
        peer.Join();
    }
}

// A device that keeps just above the speed floor is still cut off by the whole-download bound.
TEST_F(TransferBoundsTest, APayloadAboveTheFloorEndsAtTheWholeDownloadBound) {
    CPayloadReceiver::SetFloorForTesting(200ms, 100);
    CPayloadReceiver::SetWholeTimeForTesting(1500ms);
    // 2000 bytes a second (20 every 10 ms) for 20 s: twenty times the floor.
    LoopbackPeer peer(TricklingConfigPeer(40008, transfer_test::PatternBytes(40008, 3), 20, 10));
    platform::SOCKET s = Connect(peer);
    ConfigBytes data;
    int32_t length = 0;
    CConfigTransfer transfer(&log);
    const auto started = Clock::now();
    EXPECT_EQ(transfer.Download(s, session, &data, &length), 0);
    const auto took = Clock::now() - started;
    EXPECT_GE(took, 1400ms);
    EXPECT_LT(took, 5s);
    EXPECT_FALSE(data);
    session.CloseSocket(s);
    peer.Join();
}

}  // namespace
