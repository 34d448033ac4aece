// Adding thousands of devices to the device list, and a header click that sorts them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "discovery/model/device_table.h"
#include "platform/byte_order.h"

namespace {

// Records as the scan makes them: distinct MACs, addresses in the order replies happen to arrive,
// or every one at 127.0.0.1 (a fleet fresh from its boxes, listed as "<UNCONFIGURED>").
std::vector<std::unique_ptr<CDeviceInfo>> MakeDevices(int count, bool oneAddress = false) {
    // The fixed seed repeats the same addresses on every call, so iterations and runs can be
    // compared.
    std::mt19937 random(42);
    std::vector<std::unique_ptr<CDeviceInfo>> devices;
    devices.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        uint8_t reply[210] = {'M', 'A', 'C', ':', 0x02, 0, 0, 0};
        // The index fills the last four bytes of the MAC: device 258 gets 02:00:00:00:01:02.
        platform::WriteBigEndian32(reply + 6, static_cast<uint32_t>(i));
        std::memcpy(reply + 14, "V2.0", 4);
        std::memcpy(reply + 178, "CAM#", 4);
        platform::WriteBigEndian32(reply + 170, 0xFFFF0000u);
        const uint32_t ip =
            oneAddress ? 0x7F000001u : 0x0A000000u + static_cast<uint32_t>(random() % 0xFFFFFF);
        devices.push_back(std::make_unique<CDeviceInfo>(ip, reply, sizeof reply));
    }
    return devices;
}

// The records are handed over to the table, so each iteration needs a new set; making it happens
// while the timer is paused.
void AddDevices(benchmark::State& state, bool oneAddress) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto devices = MakeDevices(count, oneAddress);
        CDeviceTable table;
        state.ResumeTiming();
        for (auto& device : devices) table.AddDevice(std::move(device));
        benchmark::DoNotOptimize(table.RowCount());
    }
    // The flags turn the count into elapsed time divided by iterations times count, in seconds:
    // 10,000 devices in 5 ms come to 5e-7, or 500 ns each.
    state.counters["per_device_ns"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_AddDevices(benchmark::State& state) { AddDevices(state, false); }
BENCHMARK(BM_AddDevices)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AddDevicesOneAddress(benchmark::State& state) { AddDevices(state, true); }
BENCHMARK(BM_AddDevicesOneAddress)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HeaderClickSort(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto devices = MakeDevices(count);
    CDeviceTable table;
    for (auto& device : devices) table.AddDevice(std::move(device));
    // Neither of the two columns used below, so the first pass picks kColumnMac.
    int column = CDeviceTable::kColumnDhcpName;
    for (auto _ : state) {
        // Switching columns means no pass asks for the column the pass before it sorted by.
        column = column == CDeviceTable::kColumnMac ? CDeviceTable::kColumnNetmask
                                                    : CDeviceTable::kColumnMac;
        table.SortByColumn(column);
        benchmark::DoNotOptimize(table.Device(0));
    }
}
BENCHMARK(BM_HeaderClickSort)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
