/*
 * Checks the checksum and descrambling of CConfigTransfer and the status texts of CFirmwareUpload.
 * The first two are compared both with values worked out by hand and with byte-by-byte reference
 * versions kept here, over sizes and keys picked for their edges. The reference versions have to
 * stay simple and independent of the code under test, or a shared mistake would pass.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/transfer/transfer_test_support.h"
#include "transfer/config_transfer.h"
#include "transfer/firmware_upload.h"

namespace {

uint32_t PlainChecksum(const std::vector<uint8_t>& data) {
    uint32_t sum = 0;
    for (uint8_t b : data) sum += b;
    return sum;
}

// Byte i becomes the complement of its value plus key times i, cut to eight bits. The arithmetic
// is unsigned, so overflow is well defined and leaves the low byte correct. A zero byte at index 1
// with key 5 gives ~5, which is 0xFA.
std::vector<uint8_t> PlainDescramble(std::vector<uint8_t> data, uint32_t key) {
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(~(data[i] + key * static_cast<uint32_t>(i)));
    }
    return data;
}

TEST(ConfigChecksum, LiteralVectors) {
    const uint8_t ff[] = {0xFF, 0xFF};
    EXPECT_EQ(CConfigTransfer::Checksum(ff, 2), 510u);
    const std::vector<uint8_t> zeros(1000, 0);
    EXPECT_EQ(CConfigTransfer::Checksum(zeros.data(), zeros.size()), 0u);
    // A null pointer has to be accepted when the length is 0.
    EXPECT_EQ(CConfigTransfer::Checksum(nullptr, 0), 0u);
    // 1 + 2 + 3 + 128 = 134: the byte 0x80 must count as 128, not as a negative number.
    const uint8_t mixed[] = {1, 2, 3, 0x80};
    EXPECT_EQ(CConfigTransfer::Checksum(mixed, 4), 134u);
}

TEST(ConfigChecksum, MatchesPlainSumForEveryTailLength) {
    // The sizes lie on and beside multiples of 16 and 256, where code that works in blocks would
    // have to handle leftover bytes.
    for (size_t size : {1u, 15u, 16u, 17u, 255u, 256u, 257u, 4099u}) {
        const auto data = transfer_test::PatternBytes(size, static_cast<uint32_t>(size));
        EXPECT_EQ(CConfigTransfer::Checksum(data.data(), data.size()), PlainChecksum(data))
            << "size " << size;
    }
}

TEST(ConfigChecksum, WrapsModulo2To32) {
    // 2^24 + 1 bytes of FF sum to 255 * (2^24 + 1), which exceeds 2^32.
    const std::vector<uint8_t> data((1u << 24) + 1, 0xFF);
    const uint64_t exact = 255ull * data.size();
    EXPECT_EQ(CConfigTransfer::Checksum(data.data(), data.size()),
              static_cast<uint32_t>(exact & 0xFFFFFFFFu));
}

TEST(ConfigDescramble, AllZeroDataIsComplementOfKeyTimesIndex) {
    std::vector<uint8_t> data(600, 0);
    const uint32_t key = 0x12345677;
    CConfigTransfer::Descramble(data.data(), data.size(), key);
    // At index 0 the key drops out, whatever its value; at index 1 its low byte 0x77 gives 0x88.
    EXPECT_EQ(data[0], 0xFF);
    for (size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(data[i], static_cast<uint8_t>(~(key * i))) << "index " << i;
    }
}

// Only the low eight bits of key times index reach a byte, so the upper 24 bits of the key have no
// effect. A5 and A6 already differ at index 1.
TEST(ConfigDescramble, KeysEqualInLowByteGiveTheSameBytes) {
    const auto payload = transfer_test::PatternBytes(1000, 7);
    auto a = payload;
    auto b = payload;
    CConfigTransfer::Descramble(a.data(), a.size(), 0x000000A5);
    CConfigTransfer::Descramble(b.data(), b.size(), 0xDEADBEA5);
    EXPECT_EQ(a, b);
    auto c = payload;
    CConfigTransfer::Descramble(c.data(), c.size(), 0x000000A6);
    EXPECT_NE(a, c);
}

TEST(ConfigDescramble, MatchesPlainDefinition) {
    struct Case {
        size_t size;
        uint32_t key;
    };
    // Covers empty data, a key of 0 that leaves a plain complement, indexes past 255, and a key of
    // all ones, which acts as -1 and so subtracts the index.
    const Case cases[] = {
        {0, 5}, {1, 5}, {255, 0}, {256, 1}, {257, 0xFFFFFFFF}, {5000, 0x9E3779B9}};
    for (const Case& c : cases) {
        const auto data = transfer_test::PatternBytes(c.size, c.key);
        auto fast = data;
        CConfigTransfer::Descramble(fast.data(), fast.size(), c.key);
        EXPECT_EQ(fast, PlainDescramble(data, c.key)) << "size " << c.size << " key " << c.key;
    }
}

// Numbers outside 0 to 9 share the text of 1, negative ones included. 0x09000000 is 9 with its
// bytes reversed and must not be read as 9.
TEST(FirmwareStatusText, EveryNumberOfTheTable) {
    struct Case {
        int32_t status;
        const char* text;
    };
    const Case cases[] = {
        {0, "Status reply: Or!"},
        {1, "Status reply: Unknown!"},
        {2, "Status reply: Ready!"},
        {3, "Status reply: Out of Memory!"},
        {4, "Status reply: internal error!"},
        {5, "Status reply: invalid device Id!"},
        {6, "Status reply: invalid checksum!"},
        {7, "Status reply: invalid size of firmware!"},
        {8, "Status reply: Flashing started!"},
        {9, "Status reply: Flashing ready!"},
        {10, "Status reply: Unknown!"},
        {-1, "Status reply: Unknown!"},
        {0x09000000, "Status reply: Unknown!"},
    };
    for (const Case& c : cases) EXPECT_EQ(CFirmwareUpload::StatusText(c.status), c.text);
}

}  // namespace
