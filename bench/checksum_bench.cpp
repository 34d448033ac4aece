// Checksum and descrambling of a 64 MiB configuration against memcpy of the same buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "transfer/config_transfer.h"

namespace {

constexpr size_t kSize = 64u << 20;

// Filled on the first call and shared by the benchmarks, which call it before their timed loops.
// The fixed seed gives the same bytes in every run.
std::vector<uint8_t>& Source() {
    static std::vector<uint8_t> buffer = [] {
        std::vector<uint8_t> bytes(kSize);
        std::mt19937 random(7);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        return bytes;
    }();
    return buffer;
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t>& source = Source();
    std::vector<uint8_t> target(kSize);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kSize);
        // Makes the compiler assume the target is read, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_Checksum(benchmark::State& state) {
    std::vector<uint8_t>& source = Source();
    for (auto _ : state) benchmark::DoNotOptimize(CConfigTransfer::Checksum(source.data(), kSize));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Checksum)->Unit(benchmark::kMillisecond);

void BM_Descramble(benchmark::State& state) {
    // A private copy, because descrambling works in place and the shared source must stay
    // unchanged for the other benchmarks.
    std::vector<uint8_t> buffer = Source();
    uint32_t key = 0x12345677;
    for (auto _ : state) {
        // Each pass works on the bytes the previous pass left, with the key one higher.
        CConfigTransfer::Descramble(buffer.data(), kSize, key++);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Descramble)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
