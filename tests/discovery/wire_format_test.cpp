/*
 * Checks byte by byte what BuildRequest writes and which received bytes IsReply accepts. A request
 * starts with 24 characters of magic; with a block, the password, MAC, IP, netmask and gateway
 * follow as texts, each ended by a NUL, and zeros fill the rest up to offset 523. The texts vary
 * in length, so a field's offset depends on the fields before it, and the tests pin the offsets
 * for short, long and zero values.
 */
#include "discovery/model/wire_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Request = std::array<uint8_t, REQUEST_SIZE>;

// Both offsets are included, so 0 to 23 gives 24 characters. The explicit length keeps a NUL
// inside the span, which then shows as a mismatch.
std::string TextAt(const Request& r, size_t from, size_t to) {
    return std::string(reinterpret_cast<const char*>(r.data()) + from, to - from + 1);
}

// Includes the last offset. The assertion leaves this helper at the first wrong byte, not the
// calling test.
void ExpectZeros(const Request& r, size_t from, size_t to) {
    for (size_t i = from; i <= to; ++i) ASSERT_EQ(r[i], 0) << "offset " << i;
}

NetConfigBlock MakeBlock(const char* password, std::array<uint8_t, 4> ip,
                         std::array<uint8_t, 6> mac, std::array<uint8_t, 4> netmask,
                         std::array<uint8_t, 4> gateway) {
    NetConfigBlock block{};
    // Copies at most one byte less than the field holds, so the zeroed block keeps a final NUL.
    std::strncpy(block.password, password, sizeof block.password - 1);
    std::memcpy(block.ip, ip.data(), 4);
    std::memcpy(block.mac, mac.data(), 6);
    std::memcpy(block.netmask, netmask.data(), 4);
    std::memcpy(block.gateway, gateway.data(), 4);
    return block;
}

TEST(BuildRequest, PlainFormIsMagicThenZeros) {
    Request r;
    // The filler makes any byte that BuildRequest leaves unwritten show up as non-zero.
    r.fill(0xAA);
    BuildRequest(nullptr, r.data());
    EXPECT_EQ(TextAt(r, 0, 23), "TELDRAKO QUORVELIN 1999 ");
    ExpectZeros(r, 24, 523);
}

TEST(BuildRequest, WorkedConfigureExampleMatchesByteForByte) {
    const NetConfigBlock block = MakeBlock("", {192, 168, 1, 20}, {0x02, 0, 0, 0, 0, 0x01},
                                           {255, 255, 255, 0}, {192, 168, 1, 1});
    Request r;
    r.fill(0xAA);
    BuildRequest(&block, r.data());
    EXPECT_EQ(TextAt(r, 0, 23), "TELDRAKO QUORVELIN 1999 ");
    EXPECT_EQ(r[24], 0) << "empty password is a lone NUL";
    // The MAC takes 17 characters, 25 to 41, and its NUL is at 42, so the IP starts at 43.
    EXPECT_EQ(TextAt(r, 25, 41), "02.00.00.00.00.01");
    EXPECT_EQ(r[42], 0);
    EXPECT_EQ(TextAt(r, 43, 54), "192.168.1.20");
    EXPECT_EQ(r[55], 0);
    EXPECT_EQ(TextAt(r, 56, 68), "255.255.255.0");
    EXPECT_EQ(r[69], 0);
    EXPECT_EQ(TextAt(r, 70, 80), "192.168.1.1");
    ExpectZeros(r, 81, 523);
}

// 24 + 99 + 1 puts the MAC at 124 and the IP at 142; the netmask then starts at 158 and the
// gateway at 174, whose 15 characters end at 188.
TEST(BuildRequest, LargestPayloadEndsAtOffset189) {
    const std::string password(99, 'p');
    const NetConfigBlock block =
        MakeBlock(password.c_str(), {255, 255, 255, 255}, {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45},
                  {255, 255, 255, 255}, {255, 255, 255, 255});
    Request r;
    BuildRequest(&block, r.data());
    EXPECT_EQ(TextAt(r, 24, 122), password);
    EXPECT_EQ(r[123], 0);
    EXPECT_EQ(TextAt(r, 124, 140), "AB.CD.EF.01.23.45");
    EXPECT_EQ(TextAt(r, 142, 156), "255.255.255.255");
    EXPECT_EQ(r[189], 0);
    EXPECT_EQ(r[188], '5');
    ExpectZeros(r, 189, 523);
}

TEST(BuildRequest, DefaultBlockSendsZeroTexts) {
    const NetConfigBlock block{};
    Request r;
    BuildRequest(&block, r.data());
    EXPECT_EQ(r[24], 0);
    EXPECT_EQ(TextAt(r, 25, 41), "00.00.00.00.00.00");
    for (size_t start : {43u, 51u, 59u}) {
        EXPECT_EQ(TextAt(r, start, start + 6), "0.0.0.0") << "at " << start;
        EXPECT_EQ(r[start + 7], 0);
    }
    ExpectZeros(r, 66, 523);
}

// Filling the entire field leaves no NUL to stop at, so the length limit alone has to end the
// copy.
TEST(BuildRequest, PasswordWithoutNulInItsFieldStopsAt99Characters) {
    NetConfigBlock block{};
    std::memset(block.password, 'x', sizeof block.password);
    Request r;
    BuildRequest(&block, r.data());
    EXPECT_EQ(TextAt(r, 24, 122), std::string(99, 'x'));
    EXPECT_EQ(r[123], 0);
}

// Covers both the plain form and the form with a block; exit code 0 is reached only if both calls
// return.
TEST(BuildRequestDeathTest, NullBufferWritesNothingAndReturns) {
    NetConfigBlock block{};
    std::memcpy(block.password, "pw", 3);
    // Run apart from the test process: a write through the null buffer would end it by a signal.
    EXPECT_EXIT(
        {
            BuildRequest(nullptr, nullptr);
            BuildRequest(&block, nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The call with length 3 has the right bytes in memory, so it shows that the length is respected.
TEST(IsReply, NeedsTheFourTagBytes) {
    const uint8_t reply[] = {'M', 'A', 'C', ':'};
    const uint8_t other[] = {'M', 'A', 'C', ';'};
    EXPECT_TRUE(IsReply(reply, 4));
    EXPECT_FALSE(IsReply(reply, 3));
    EXPECT_FALSE(IsReply(other, 4));
    EXPECT_FALSE(IsReply(nullptr, 4));
}

}  // namespace
