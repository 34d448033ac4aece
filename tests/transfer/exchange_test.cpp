// The firmware and configuration exchanges against a scripted peer on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "tests/transfer/loopback_peer.h"
#include "tests/transfer/transfer_test_support.h"
#include "transfer/config_transfer.h"
#include "transfer/firmware_upload.h"
#include "transfer/sock_session.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_timeouts.h"

namespace {

using transfer_test::LoopbackPeer;
using Lines = std::vector<std::string>;

// Puts the lowest byte first whatever the byte order of the host, so 300 (0x012C) becomes 2C 01 00
// 00.
std::vector<uint8_t> Le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// Shared setup for the tests that talk to a scripted peer. The timeouts are static and so outlive
// a test, which is why TearDown restores them even when a test has set its own values on top of
// those from SetUp.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override { CTransferTimeouts::SetForTesting(1, 1); }
    void TearDown() override { CTransferTimeouts::Restore(); }

    // Uses EXPECT rather than ASSERT because a fatal assertion needs a void function; after a
    // failed step the test goes on with whatever s holds. The caller closes the socket through
    // session.
    platform::SOCKET Connect(const LoopbackPeer& peer) {
        platform::SOCKET s = platform::kInvalidSocket;
        EXPECT_EQ(session.CreateSocket(&s), 1);
        EXPECT_EQ(session.Connect(0x7F000001, s, peer.Port()), 1);
        return s;
    }
    // The log after the two connection lines.
    Lines ExchangeLines() const {
        Lines all = sink->Lines();
        // The minimum keeps the start iterator inside the log when a failed connection left fewer
        // than two lines; the result is then empty.
        return Lines(all.begin() + std::min<size_t>(2, all.size()), all.end());
    }

    std::shared_ptr<transfer_test::RecordingSink> sink =
        std::make_shared<transfer_test::RecordingSink>();
    // Members are built in the order of declaration: log needs sink, and session takes the address
    // of log, so these three must keep their order.
    CTransferLog log{sink};
    CSockSession session{&log};
};

// ---- firmware ----

struct FirmwarePeerResult {
    // Filled by the script while the upload runs, so a test reads both fields only after Join.
    std::vector<uint8_t> header;
    std::vector<uint8_t> image;
};

// Reads header and image, then sends the replies (each a byte block after a pause).
LoopbackPeer::Script FirmwarePeer(FirmwarePeerResult* result,
                                  std::vector<std::pair<std::vector<uint8_t>, int>> replies,
                                  bool closeAfterReplies = true) {
    // The replies are copied into the script, but result is copied only as a pointer. The object
    // behind it must outlive the peer, so the tests declare it before the peer.
    return [=](platform::SOCKET s) {
        result->header.resize(56);
        if (!LoopbackPeer::ReadExact(s, result->header.data(), 56)) return;
        // Bytes 52 to 55 hold the image length, lowest byte first. The last byte is widened to
        // uint32_t before the shift, because as a promoted int a value of 0x80 or more would be
        // shifted into the sign bit.
        const uint32_t length = result->header[52] | result->header[53] << 8 |
                                result->header[54] << 16 | uint32_t{result->header[55]} << 24;
        result->image.resize(length);
        if (!LoopbackPeer::ReadExact(s, result->image.data(), length)) return;
        for (const auto& [bytes, pauseMs] : replies) {
            // The pause comes before its block, so {Le32(9), 2000} arrives two seconds after the
            // block in front of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            LoopbackPeer::WriteAll(s, bytes.data(), bytes.size());
        }
        // Holding the connection open makes a missing status show up as an expired wait; returning
        // at once lets the uploader see a closed connection instead.
        if (!closeAfterReplies) LoopbackPeer::ReadUntilClose(s);
    };
}

TEST_F(ExchangeTest, FirmwareHeaderImageAndSuccess) {
    FirmwarePeerResult got;
    const auto image = transfer_test::PatternBytes(300, 3);
    // Status 2 is only progress and the upload keeps reading; status 9 ends it with result 1.
    LoopbackPeer peer(FirmwarePeer(&got, {{Le32(2), 0}, {Le32(9), 0}}, false));
    platform::SOCKET s = Connect(peer);
    CFirmwareUpload upload(&log);
    EXPECT_EQ(upload.Upload(s, session, image.data(), 300), 1);
    // The script sits in ReadUntilClose, so the socket has to be closed before Join or the two
    // would wait for each other.
    session.CloseSocket(s);
    peer.Join();
    ASSERT_EQ(got.header.size(), 56u);
    // The text has 23 characters and the written-out zero makes 24; the bytes from there up to the
    // length field at 52 must be zero.
    EXPECT_EQ(std::memcmp(got.header.data(), "ZIZE QUORVELIN FIRMWARE\0", 24), 0);
    for (size_t i = 24; i < 52; ++i) EXPECT_EQ(got.header[i], 0) << "byte " << i;
    EXPECT_EQ(std::vector<uint8_t>(got.header.begin() + 52, got.header.end()),
              (std::vector<uint8_t>{0x2C, 0x01, 0x00, 0x00}));
    EXPECT_EQ(got.image, image);
    EXPECT_EQ(ExchangeLines(), (Lines{"Uploading...", "Status reply: Ready!",
                                      "Status reply: Flashing ready!", "System rebooting..."}));
}

TEST_F(ExchangeTest, FirmwareEmptyImageSendsHeaderWithLengthZero) {
    FirmwarePeerResult got;
    LoopbackPeer peer(FirmwarePeer(&got, {{Le32(9), 0}}));
    platform::SOCKET s = Connect(peer);
    CFirmwareUpload upload(&log);
    // A null image is allowed together with length 0: the header still goes out, no image bytes
    // follow, and the status is read as usual.
    EXPECT_EQ(upload.Upload(s, session, nullptr, 0), 1);
    session.CloseSocket(s);
    peer.Join();
    ASSERT_EQ(got.header.size(), 56u);
    // The OR of the four bytes is 0 only if each of them is 0.
    EXPECT_EQ(got.header[52] | got.header[53] | got.header[54] | got.header[55], 0);
    EXPECT_TRUE(got.image.empty());
}

TEST_F(ExchangeTest, FirmwareStatusSequences) {
    struct Case {
        const char* name;
        // Blocks are sent in order without pauses. A block need not be a whole status, as the case
        // with two bytes shows.
        std::vector<std::vector<uint8_t>> replies;
        int result;
        // The lines expected after "Uploading...". Codes 3 to 7 end the upload at once, so the 9
        // queued behind the 3 must leave no line, while unknown codes are logged and the next
        // status is read.
        Lines lines;
    };
    const Case cases[] = {
        {"out of memory", {Le32(3), Le32(9)}, 0, {"Status reply: Out of Memory!"}},
        {"internal error", {Le32(4)}, 0, {"Status reply: internal error!"}},
        {"device id", {Le32(5)}, 0, {"Status reply: invalid device Id!"}},
        {"checksum", {Le32(6)}, 0, {"Status reply: invalid checksum!"}},
        {"size", {Le32(7)}, 0, {"Status reply: invalid size of firmware!"}},
        {"big-endian nine is unknown",
         {{0, 0, 0, 9}, Le32(9)},
         1,
         {"Status reply: Unknown!", "Status reply: Flashing ready!", "System rebooting..."}},
        {"zero, one, ten, minus one keep waiting",
         {Le32(0), Le32(1), Le32(10), Le32(0xFFFFFFFF), Le32(9)},
         1,
         {"Status reply: Or!", "Status reply: Unknown!", "Status reply: Unknown!",
          "Status reply: Unknown!", "Status reply: Flashing ready!", "System rebooting..."}},
        {"closed instead of a status", {}, 0, {"Unexpectrd antwort"}},
        {"closed after two bytes", {{9, 0}}, 0, {"Unexpectrd antwort"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own sink, log and session, so that its lines can be compared in full.
        // The fixture's Connect is not used here because it would log through the fixture's
        // session.
        sink = std::make_shared<transfer_test::RecordingSink>();
        CTransferLog caseLog(sink);
        CSockSession caseSession(&caseLog);
        FirmwarePeerResult got;
        std::vector<std::pair<std::vector<uint8_t>, int>> replies;
        for (const auto& r : c.replies) replies.emplace_back(r, 0);
        // The peer closes after the last reply by default. The two "closed" cases depend on it: a
        // closed connection ends the upload after a single "Unexpectrd antwort", whereas an
        // expired wait would be tried again.
        LoopbackPeer peer(FirmwarePeer(&got, replies));
        platform::SOCKET s = platform::kInvalidSocket;
        ASSERT_EQ(caseSession.CreateSocket(&s), 1);
        ASSERT_EQ(caseSession.Connect(0x7F000001, s, peer.Port()), 1);
        const uint8_t image[10] = {};
        CFirmwareUpload upload(&caseLog);
        EXPECT_EQ(upload.Upload(s, caseSession, image, 10), c.result);
        caseSession.CloseSocket(s);
        Lines expected{"Connecting to  127.0.0.1", "Connected!", "Uploading..."};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(sink->Lines(), expected);
    }
}

TEST_F(ExchangeTest, FirmwareSilentDeviceGivesUpAfterRunOfTimeouts) {
    CTransferTimeouts::SetForTesting(1, 0);  // each status wait is 5 microseconds
    FirmwarePeerResult got;
    // No replies and an open connection, so each status read ends by its timeout and not by a
    // close.
    LoopbackPeer peer(FirmwarePeer(&got, {}, false));
    platform::SOCKET s = Connect(peer);
    const uint8_t image[4] = {1, 2, 3, 4};
    CFirmwareUpload upload(&log);
    EXPECT_EQ(upload.Upload(s, session, image, 4), 0);
    session.CloseSocket(s);
    Lines expected{"Uploading..."};
    // Inserts one line for each missed wait, FIRMWARE_STATUS_TIMEOUTS copies in all, so the test
    // follows the constant if it changes.
    expected.insert(expected.end(), FIRMWARE_STATUS_TIMEOUTS, "Unexpectrd antwort");
    EXPECT_EQ(ExchangeLines(), expected);
}

TEST_F(ExchangeTest, FirmwareFlashingStartedTriplesTheWait) {
    // First wait 1 s; the final status comes 2 s after "flashing started", within the tripled
    // wait of 3 s, so no read fails in between.
    FirmwarePeerResult got;
    // Had the wait stayed at 1 s, the 2 s pause would add an "Unexpectrd antwort" line and the
    // comparison below would fail, even though the upload might still succeed.
    LoopbackPeer peer(FirmwarePeer(&got, {{Le32(8), 0}, {Le32(9), 2000}}, false));
    platform::SOCKET s = Connect(peer);
    const uint8_t image[4] = {};
    CFirmwareUpload upload(&log);
    EXPECT_EQ(upload.Upload(s, session, image, 4), 1);
    session.CloseSocket(s);
    EXPECT_EQ(ExchangeLines(), (Lines{"Uploading...", "Status reply: Flashing started!",
                                      "Status reply: Flashing ready!", "System rebooting..."}));
}

TEST_F(ExchangeTest, FirmwareTimeoutsCountOnlyInARow) {
    // One missed wait, "flashing started" (wait now 3 s), two more missed waits, then ready:
    // three misses in all, but never three in a row, so the upload succeeds.
    FirmwarePeerResult got;
    // Counted from the first wait: a miss at 1 s, status 8 at 1.5 s, misses at 4.5 s and 7.5 s,
    // then status 9 at 9 s, before the third long wait would end at 10.5 s. Changing a pause or a
    // timeout moves these points, so keep each reply well away from the end of a wait.
    LoopbackPeer peer(FirmwarePeer(&got, {{Le32(8), 1500}, {Le32(9), 7500}}, false));
    platform::SOCKET s = Connect(peer);
    const uint8_t image[4] = {};
    CFirmwareUpload upload(&log);
    EXPECT_EQ(upload.Upload(s, session, image, 4), 1);
    session.CloseSocket(s);
    EXPECT_EQ(ExchangeLines(),
              (Lines{"Uploading...", "Unexpectrd antwort", "Status reply: Flashing started!",
                     "Unexpectrd antwort", "Unexpectrd antwort", "Status reply: Flashing ready!",
                     "System rebooting..."}));
}

// ---- configuration ----

struct ConfigReply {
    std::vector<uint8_t> header;   // 56 bytes
    // Four bytes of checksum, four bytes of key, then the scrambled data.
    std::vector<uint8_t> payload;  // sent after the header (possibly cut)
    // With 0 the payload goes out in one piece.
    int pauseMs = 0;               // pause after half the payload
};

// Builds the reply a device would send for plain. Tests then damage single fields of it, so
// everything here must be consistent: the length counts the payload, and the checksum covers the
// scrambled bytes.
ConfigReply MakeReply(const std::vector<uint8_t>& plain, uint32_t key) {
    ConfigReply reply;
    reply.header.assign(56, 0);
    // Copies the 37 characters without a terminator; byte 37 stays 0 from the assign above, and
    // the download checks it.
    std::memcpy(reply.header.data(), "ZIZE QUORVELIN CONFIGURATION DOWNLOAD", 37);
    std::vector<uint8_t> data(plain.size());
    uint32_t sum = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        // The formula is its own inverse. With key 1, index 2 and plain byte 10 the result is 255
        // - 10 - 2 = 243, and 255 - 243 - 2 gives 10 again. Results below 0 wrap modulo 256, and
        // only the low byte of key * i counts.
        data[i] = static_cast<uint8_t>(255 - plain[i] - static_cast<uint8_t>(key * i));
        sum += data[i];
    }
    reply.payload = Le32(sum);
    const auto k = Le32(key);
    reply.payload.insert(reply.payload.end(), k.begin(), k.end());
    reply.payload.insert(reply.payload.end(), data.begin(), data.end());
    // The declared length includes the eight bytes of checksum and key: 300 plain bytes give 308,
    // sent as 34 01 00 00.
    const auto n = Le32(static_cast<uint32_t>(reply.payload.size()));
    std::copy(n.begin(), n.end(), reply.header.begin() + 52);
    return reply;
}

LoopbackPeer::Script ConfigPeer(std::vector<uint8_t>* request, ConfigReply reply) {
    return [=](platform::SOCKET s) {
        request->resize(56);
        if (!LoopbackPeer::ReadExact(s, request->data(), 56)) return;
        LoopbackPeer::WriteAll(s, reply.header.data(), reply.header.size());
        // With a pause, 308 bytes are split into 154 before and 154 after it. Without one, half is
        // the full size and the second write has nothing left to send.
        const size_t half = reply.pauseMs > 0 ? reply.payload.size() / 2 : reply.payload.size();
        LoopbackPeer::WriteAll(s, reply.payload.data(), half);
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
        LoopbackPeer::WriteAll(s, reply.payload.data() + half, reply.payload.size() - half);
        // Keeps the connection open, so a payload that is too short makes the download run into
        // its timeout rather than see a close.
        LoopbackPeer::ReadUntilClose(s);
    };
}

TEST_F(ExchangeTest, ConfigDownloadRequestAndDescrambledResult) {
    const auto plain = transfer_test::PatternBytes(1000, 9);
    std::vector<uint8_t> request;
    LoopbackPeer peer(ConfigPeer(&request, MakeReply(plain, 0xCAFEBABE)));
    platform::SOCKET s = Connect(peer);
    ConfigBytes data;
    // Starts at -1 so that a length the download never wrote cannot pass for a result.
    int32_t length = -1;
    CConfigTransfer transfer(&log);
    EXPECT_EQ(transfer.Download(s, session, &data, &length), 1);
    session.CloseSocket(s);
    peer.Join();
    ASSERT_TRUE(data);
    ASSERT_EQ(length, 1000);
    EXPECT_EQ(std::vector<uint8_t>(data.get(), data.get() + length), plain);
    ASSERT_EQ(request.size(), 56u);
    std::vector<uint8_t> expected(56, 0);
    // 45 characters without a terminator; the remaining 11 bytes of the request must be zero,
    // which includes the length field.
    std::memcpy(expected.data(), "ZIZE QUORVELIN CONFIGURATION DOWNLOAD REQUEST", 45);
    EXPECT_EQ(request, expected);
    EXPECT_TRUE(ExchangeLines().empty());
}

TEST_F(ExchangeTest, ConfigDownloadRejections) {
    struct Case {
        const char* name;
        ConfigReply reply;
        Lines lines;
    };
    const auto plain = transfer_test::PatternBytes(300, 4);
    std::vector<Case> cases;
    {
        Case c{"byte 37 not 0", MakeReply(plain, 1), {}};
        // The first byte after the 37 characters of text, so a longer text that merely begins the
        // same way is refused, without a log line.
        c.reply.header[37] = 'X';
        cases.push_back(c);
    }
    {
        Case c{"checksum off by one", MakeReply(plain, 1), {"CheckSum Failed!"}};
        // Flips the lowest bit of the stored checksum and leaves the data alone, so the sum is
        // wrong by exactly one.
        c.reply.payload[0] ^= 1;
        cases.push_back(c);
    }
    {
        Case c{"payload cut short", MakeReply(plain, 1), {}};
        // The header still declares 308 bytes, so the download waits for 208 that never come.
        c.reply.payload.resize(100);
        cases.push_back(c);
    }
    {
        Case c{"payload stalls past the wait", MakeReply(plain, 1), {}};
        c.reply.pauseMs = 2000;
        cases.push_back(c);
    }
    {
        Case c{"length beyond a signed count", MakeReply(plain, 1), {"Memmory Error!"}};
        // 2147483648 is one more than an int32_t can hold, and must be refused even though a
        // proper payload follows.
        const auto n = Le32(0x80000000u);
        std::copy(n.begin(), n.end(), c.reply.header.begin() + 52);
        cases.push_back(c);
    }
    // Fewer than eight bytes cannot hold checksum and key. Eight itself is valid and has its own
    // test below.
    for (uint32_t declared : {0u, 1u, 4u, 7u}) {
        Case c{"length below 8", MakeReply(plain, 1), {}};
        const auto n = Le32(declared);
        std::copy(n.begin(), n.end(), c.reply.header.begin() + 52);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = std::make_shared<transfer_test::RecordingSink>();
        CTransferLog caseLog(sink);
        CSockSession caseSession(&caseLog);
        std::vector<uint8_t> request;
        LoopbackPeer peer(ConfigPeer(&request, c.reply));
        platform::SOCKET s = platform::kInvalidSocket;
        ASSERT_EQ(caseSession.CreateSocket(&s), 1);
        ASSERT_EQ(caseSession.Connect(0x7F000001, s, peer.Port()), 1);
        ConfigBytes data;
        int32_t length = 0;
        CConfigTransfer transfer(&caseLog);
        EXPECT_EQ(transfer.Download(s, caseSession, &data, &length), 0);
        // A failed download must hand out no buffer, whichever step it failed in.
        EXPECT_FALSE(data);
        caseSession.CloseSocket(s);
        Lines all = sink->Lines();
        // Skipping two lines needs no bounds check here, because the ASSERTs above have made sure
        // that the connection lines were logged.
        EXPECT_EQ(Lines(all.begin() + 2, all.end()), c.lines);
    }
}

TEST_F(ExchangeTest, ConfigDownloadOfEightBytesGivesEmptyConfiguration) {
    std::vector<uint8_t> request;
    // The payload is only checksum 0 and key 77. The buffer must still be non-null, which tells an
    // empty configuration from a failed download.
    LoopbackPeer peer(ConfigPeer(&request, MakeReply({}, 77)));
    platform::SOCKET s = Connect(peer);
    ConfigBytes data;
    int32_t length = -1;
    CConfigTransfer transfer(&log);
    EXPECT_EQ(transfer.Download(s, session, &data, &length), 1);
    EXPECT_TRUE(data);
    EXPECT_EQ(length, 0);
    session.CloseSocket(s);
}

TEST_F(ExchangeTest, ConfigUploadSendsNothing) {
    // The marker byte makes sure that an empty result comes from the script having run and read
    // nothing, not from a script that never started.
    std::vector<uint8_t> seen{0xEE};
    LoopbackPeer peer([&](platform::SOCKET s) { seen = LoopbackPeer::ReadUntilClose(s); });
    platform::SOCKET s = Connect(peer);
    const uint8_t data[3] = {1, 2, 3};
    CConfigTransfer transfer(&log);
    EXPECT_EQ(transfer.Upload(s, session, data, 3), 1);
    session.CloseSocket(s);
    peer.Join();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(ExchangeLines().empty());
}

}  // namespace
