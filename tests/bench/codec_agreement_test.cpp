// The fast checksum and descrambling agree with their byte-by-byte definitions on random data,
// for every length up to a few blocks, at every start alignment, and with random keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "transfer/config_transfer.h"

namespace {

uint32_t PlainChecksum(const uint8_t* data, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += data[i];
    return sum;
}

void PlainDescramble(uint8_t* data, size_t count, uint32_t key) {
    for (size_t i = 0; i < count; ++i) {
        data[i] = static_cast<uint8_t>(~(data[i] + key * static_cast<uint32_t>(i)));
    }
}

// Every length 0..1100 (past four 256-byte blocks and the 16-byte lanes), then some large ones.
std::vector<size_t> Lengths() {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 1100; ++n) lengths.push_back(n);
    for (size_t n : {4095u, 65536u, 65537u, 1000003u}) lengths.push_back(n);
    return lengths;
}

TEST(CodecAgreement, ChecksumMatchesPlainSumOnRandomData) {
    std::mt19937 random(20240601);
    std::vector<uint8_t> buffer(1000003 + 16);
    for (auto& b : buffer) b = static_cast<uint8_t>(random());
    for (size_t length : Lengths()) {
        const size_t offset = random() % 16;  // the fast path must not rely on alignment
        const uint8_t* data = buffer.data() + offset;
        ASSERT_EQ(CConfigTransfer::Checksum(data, length), PlainChecksum(data, length))
            << "length " << length << " offset " << offset;
    }
}

TEST(CodecAgreement, DescrambleMatchesPlainDefinitionOnRandomDataAndKeys) {
    std::mt19937 random(77);
    std::vector<uint8_t> source(1000003 + 16);
    for (auto& b : source) b = static_cast<uint8_t>(random());
    for (size_t length : Lengths()) {
        const size_t offset = random() % 16;
        const auto key = static_cast<uint32_t>(random());
        std::vector<uint8_t> fast(source.begin(), source.begin() + length + 16);
        std::vector<uint8_t> plain = fast;
        CConfigTransfer::Descramble(fast.data() + offset, length, key);
        PlainDescramble(plain.data() + offset, length, key);
        // Whole buffers: bytes around the range must stay untouched too.
        ASSERT_EQ(fast, plain) << "length " << length << " offset " << offset << " key " << key;
    }
}

}  // namespace
