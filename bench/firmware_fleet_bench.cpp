// Firmware to many devices against one: kandrel-cli firmware-upload sends a 64 MiB image to
// 8 devices played by kandrel-devsim on loopback with --jobs 4, and to one of them alone. Prints
// Markdown rows for scripts/bench.sh: the total time of each run (median of the rounds, the
// scan with its quiet second included), the time from the first log line to the end (the
// transfers alone), and the ratios. The machine's two cores serve both programs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// The command line sets only the two paths and the rounds; devices, jobs and image size keep these
// defaults.
struct Options {
    std::string devsim;
    std::string cli;
    int rounds = 3;
    int devices = 8;
    int jobs = 4;
    size_t mib = 64;
};

struct Times {
    double total = 0;      // process start to exit
    double transfers = 0;  // first log line (after the scan) to exit
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Sorts its own copy, so the caller's order stays. The list must not be empty; with an even count
// the upper middle value is taken, the third of four.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Address(int i) { return "127.0.9." + std::to_string(i + 1); }

// One run of kandrel-cli; false when it did not end with exit status 0.
bool RunOnce(const std::vector<std::string>& argv, Times* times) {
    CChildProcess cli;
    const Clock::time_point start = Clock::now();
    if (!cli.Start(argv)) return false;
    // The empty text accepts the first line whatever it says. Its arrival marks the end of the
    // scan, so the clock is read straight after it.
    const auto first = cli.WaitForLine("", std::chrono::seconds(120));
    const Clock::time_point firstAt = Clock::now();
    const auto status = cli.Wait(std::chrono::seconds(600));
    const Clock::time_point end = Clock::now();
    // No line in time, no exit in time and a nonzero exit status all fail the run, and `times` is
    // then left as it was.
    if (!first || !status || *status != 0) {
        std::cerr << "kandrel-cli failed:\n" << cli.Output() << cli.Errors();
        return false;
    }
    times->total = Seconds(end - start);
    times->transfers = Seconds(end - firstAt);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Arguments are read as name and value pairs; an unknown name is skipped with its value, and a
    // last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--devsim") options.devsim = argv[i + 1];
        if (name == "--cli") options.cli = argv[i + 1];
        // atoi gives 0 for text that is not a number, so the lower bound of 1 also keeps the
        // medians from reading an empty list.
        if (name == "--rounds") options.rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    if (options.devsim.empty() || options.cli.empty()) {
        std::cerr << "usage: bench_firmware_fleet --devsim PATH --cli PATH [--rounds N]\n";
        return 2;
    }
    // The process id in the name keeps two runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kandrel-fw-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string image = (dir / "image.bin").string();
    {
        std::vector<char> bytes(options.mib << 20);
        // Without the second term the bytes would repeat every 256; with it they shift by one
        // every 4,096, so byte 0 is 0 and byte 4,096 is 1.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 4096);
        std::ofstream(image, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    }
    const std::string devices = (dir / "devices.json").string();
    {
        // The block closes this stream, so the list is complete on disk before the simulator
        // starts and reads it.
        std::ofstream json(devices);
        json << "[";
        for (int i = 0; i < options.devices; ++i) {
            char mac[32];
            // The last MAC byte equals the last number of the address: index 7 gives
            // 02:00:00:04:0F:08 at 127.0.9.8.
            std::snprintf(mac, sizeof mac, "02:00:00:04:0F:%02X", i + 1);
            json << (i ? "," : "") << R"({"mac":")" << mac << R"(","ip":")" << Address(i)
                 << R"(","version":"B1"})";
        }
        json << "]";
    }
    CChildProcess devsim;
    // Stays 1 unless every round succeeds and the rows are printed.
    int status = 1;
    if (devsim.Start({options.devsim, "--config", devices, "--port", "0", "--duration", "900"})) {
        const auto ready = devsim.WaitForLine("ready port=", std::chrono::seconds(30));
        if (ready) {
            // Port 0 above leaves the choice of port to the system, so the real one is taken from
            // the ready line: "ready port=40123" gives "40123".
            const std::string port = ready->substr(ready->find('=') + 1);
            const std::vector<std::string> endpoints{
                "--broadcast", "127.255.255.255", "--local-port", "0", "--port", port};
            std::vector<std::string> one{options.cli, "firmware-upload", Address(0), image};
            one.insert(one.end(), endpoints.begin(), endpoints.end());
            // Selects by version instead of address; each device in the list above carries B1, so
            // the upload goes to all of them.
            std::vector<std::string> many{
                options.cli, "firmware-upload",           "--all-version", "B1", image,
                "--jobs",    std::to_string(options.jobs)};
            many.insert(many.end(), endpoints.begin(), endpoints.end());
            std::vector<double> oneTotal, oneTransfers, manyTotal, manyTransfers;
            bool ok = true;
            // Both runs take turns within a round, so a slow spell of the machine touches both
            // series. A failure ends the loop; values pushed in that round are never printed,
            // because `ok` is then false.
            for (int round = 0; ok && round < options.rounds; ++round) {
                Times times;
                ok = RunOnce(one, &times);
                oneTotal.push_back(times.total);
                oneTransfers.push_back(times.transfers);
                ok = ok && RunOnce(many, &times);
                manyTotal.push_back(times.total);
                manyTransfers.push_back(times.transfers);
            }
            if (ok) {
                const std::string size = std::to_string(options.mib) + " MiB";
                const std::string rounds = "median of " + std::to_string(options.rounds);
                std::printf(
                    "| firmware %s to 1 device, kandrel-cli | %.3f s | %s; after the scan "
                    "%.3f s |\n",
                    size.c_str(), Median(oneTotal), rounds.c_str(), Median(oneTransfers));
                std::printf(
                    "| firmware %s to %d devices, --jobs %d | %.3f s | %s; after the scan "
                    "%.3f s |\n",
                    size.c_str(), options.devices, options.jobs, Median(manyTotal), rounds.c_str(),
                    Median(manyTransfers));
                // A quotient of medians, not a median of quotients: 2 s for one device and 8 s for
                // the fleet give 4.00 x, half of what eight uploads one after another would take.
                std::printf(
                    "| ratio %d devices / 1 device, total time | %.2f x | %d times the "
                    "bytes on 2 shared cores; after the scan %.2f x; no target |\n",
                    options.devices, Median(manyTotal) / Median(oneTotal), options.devices,
                    Median(manyTransfers) / Median(oneTransfers));
                status = 0;
            }
        } else {
            std::cerr << "kandrel-devsim did not report ready\n";
        }
        devsim.Stop();
    }
    // Reached after failures too; the early return for missing paths comes before the directory is
    // made.
    std::filesystem::remove_all(dir);
    return status;
}
