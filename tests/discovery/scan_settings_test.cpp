// SendSettings: the configure request that reaches a device, byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "discovery/scan/discovery_scan.h"
#include "platform/secret_memory.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"

namespace {

// The MAC that device 1 of the simulator lists; in a request it is written as the text
// "02.00.00.00.00.01".
const uint8_t kMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};

// Each test either sends settings to a simulator on loopback and checks the captured request by
// offset, or calls BuildSettingsBlock and checks the block's bytes.
class ScanSettingsTest : public ::testing::Test {
protected:
    // The sink reports the end from within ScanEnded, while the scan's thread is still running, so
    // waiting for the sink alone would let that thread reach into the next test.
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::seconds(30)));
    }

    // The one request the simulator got for these settings.
    std::vector<uint8_t> SentRequest(const CNetSettings& settings) {
        // The simulator has to exist before SendSettings, because its constructor points the
        // process's endpoints at it and its destructor puts them back.
        LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.2")});
        auto sink = std::make_shared<ScanRecordingSink>();
        EXPECT_TRUE(m_scan.SendSettings(sink, settings));
        EXPECT_TRUE(sink->WaitUntilEnded());
        const auto requests = sim.Requests();
        EXPECT_EQ(requests.size(), 1u);
        // A failed EXPECT does not leave the function, so an empty capture must not be indexed;
        // the callers' size check then stops the test.
        return requests.empty() ? std::vector<uint8_t>{} : requests[0];
    }

    // Both ends are inclusive: 0 to 23 gives 24 characters. The caller checks the size first.
    static std::string TextAt(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
        return std::string(bytes.begin() + static_cast<long>(from),
                           bytes.begin() + static_cast<long>(to) + 1);
    }

    CDiscoveryScan m_scan;
};

TEST_F(ScanSettingsTest, WorkedExampleGoesOnTheWireByteForByte) {
    // 192.168.1.20, 255.255.255.0, 192.168.1.1, empty password; the user name is not sent.
    const CNetSettings settings(kMac, 0xC0A80114u, 0xFFFFFF00u, 0xC0A80101u, "admin", "");
    const std::vector<uint8_t> request = SentRequest(settings);
    ASSERT_EQ(request.size(), 524u);
    // Each text ends with a zero byte and the next follows directly, so offsets move with the
    // lengths: the empty password is only the zero at 24, and the 17 characters of the MAC fill 25
    // to 41.
    EXPECT_EQ(TextAt(request, 0, 23), "TELDRAKO QUORVELIN 1999 ");
    EXPECT_EQ(request[24], 0);
    EXPECT_EQ(TextAt(request, 25, 41), "02.00.00.00.00.01");
    EXPECT_EQ(request[42], 0);
    EXPECT_EQ(TextAt(request, 43, 54), "192.168.1.20");
    EXPECT_EQ(request[55], 0);
    EXPECT_EQ(TextAt(request, 56, 68), "255.255.255.0");
    EXPECT_EQ(request[69], 0);
    EXPECT_EQ(TextAt(request, 70, 80), "192.168.1.1");
    for (size_t i = 81; i < 524; ++i) ASSERT_EQ(request[i], 0) << "byte " << i;
}

TEST_F(ScanSettingsTest, DefaultSettingsSendZeroAddressesAsText) {
    const std::vector<uint8_t> request = SentRequest(CNetSettings());
    ASSERT_EQ(request.size(), 524u);
    // The pieces stay separate literals because "\0" followed by "00" in one literal would be read
    // as a single octal escape. With the implicit final zero the array has 1 + 18 + 3 * 8 = 43
    // bytes, covering 24 to 66 of the request.
    const char expected[] =
        "\0"
        "00.00.00.00.00.00\0"
        "0.0.0.0\0"
        "0.0.0.0\0"
        "0.0.0.0";
    EXPECT_EQ(std::memcmp(request.data() + 24, expected, sizeof expected), 0);
    EXPECT_EQ(request[24 + sizeof expected], 0);
}

TEST_F(ScanSettingsTest, LongestPasswordFitsAndOneMoreIsRefusedBeforeAnythingIsSent) {
    // The block's password field has 100 bytes, so 99 characters leave room for the closing zero.
    // They fill 24 to 122 and push the MAC to 124.
    const std::string longest(99, 'p');
    const std::vector<uint8_t> request =
        SentRequest(CNetSettings(kMac, 0x7F000002u, 0xFF000000u, 0, "", longest));
    ASSERT_EQ(request.size(), 524u);
    EXPECT_EQ(TextAt(request, 24, 122), longest);
    EXPECT_EQ(request[123], 0);
    EXPECT_EQ(TextAt(request, 124, 140), "02.00.00.00.00.01");

    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.2")});
    // One character too many, far too many, and a zero byte inside the text; the last needs its
    // explicit length 9, or the string would end after "pass".
    for (const std::string& refused :
         {std::string(100, 'p'), std::string(500, 'p'), std::string("pass\0word", 9)}) {
        auto sink = std::make_shared<ScanRecordingSink>();
        EXPECT_FALSE(m_scan.SendSettings(sink, CNetSettings(kMac, 1, 2, 3, "", refused)));
        EXPECT_TRUE(sink->Calls().empty());
        NetConfigBlock block{};
        EXPECT_FALSE(
            CDiscoveryScan::BuildSettingsBlock(CNetSettings(kMac, 1, 2, 3, "", refused), &block));
    }
    EXPECT_EQ(g_scanBusy.load(), 0);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(ScanSettingsTest, BlockHoldsAddressesMostSignificantByteFirst) {
    // The filler makes a byte that the builder leaves unwritten show up as 0xEE instead of passing
    // for zero.
    NetConfigBlock block;
    std::memset(&block, 0xEE, sizeof block);
    ASSERT_TRUE(CDiscoveryScan::BuildSettingsBlock(
        CNetSettings(kMac, 0xC0A80114u, 0xFFFFFF00u, 0xC0A80101u, "user", "pw"), &block));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    EXPECT_EQ(std::string(block.password), "pw");
    for (size_t i = 2; i < 100; ++i) ASSERT_EQ(bytes[i], 0) << "password byte " << i;
    // The block's order differs from the request's: address, MAC, netmask, gateway, 4 + 6 + 4 + 4
    // bytes from offset 100.
    const uint8_t tail[18] = {192, 168, 1, 20, 2, 0, 0, 0, 0, 1, 255, 255, 255, 0, 192, 168, 1, 1};
    EXPECT_EQ(std::memcmp(bytes + 100, tail, sizeof tail), 0);
}

// From the hand-over of a password until the scan thread has wiped its request, the process
// writes no core dump; a plain scan changes nothing, and the former state is back at the end.
TEST_F(ScanSettingsTest, NoCoreDumpWhileTheScanHoldsAPassword) {
    struct DumpWatchingSink : ScanRecordingSink {
        bool Clear() override {
            dumpsOffAtClear = platform::CSecretMemory::CoreDumpsOff() ? 1 : 0;
            return ScanRecordingSink::Clear();
        }
        // Stays -1 if Clear is never called, which matches neither expected value; atomic because
        // the scan's thread writes it and the test reads it.
        std::atomic<int> dumpsOffAtClear{-1};
    };
    LoopbackSimulator sim({LoopbackDevice(1, "127.0.0.2")});
    for (const bool withPassword : {true, false}) {
        ASSERT_FALSE(platform::CSecretMemory::CoreDumpsOff());
        auto sink = std::make_shared<DumpWatchingSink>();
        if (withPassword) {
            ASSERT_TRUE(m_scan.SendSettings(
                sink, CNetSettings(kMac, 0x7F000003u, 0xFF000000u, 0, "", "secret")));
        } else {
            m_scan.Start(sink);
        }
        ASSERT_TRUE(sink->WaitUntilEnded());
        EXPECT_EQ(sink->dumpsOffAtClear.load(), withPassword ? 1 : 0) << withPassword;
        // Checked as soon as ScanEnded is recorded, so the former state has to be back before the
        // scan reports its end.
        EXPECT_FALSE(platform::CSecretMemory::CoreDumpsOff()) << withPassword;
    }
}

}  // namespace
