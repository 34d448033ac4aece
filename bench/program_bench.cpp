// Whole-program benchmarks on loopback: kandrel-cli scan and the window's scan (bench_window
// --scan, offscreen) against thousands of simulated devices, and the transfer job against the
// simulator beside a plain TCP sender/receiver. Writes the figures as JSON (--out) for
// scripts/bench.sh and prints them.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_figure.h"
#include "bench/fleet_harness.h"
#include "bench/rmem_max.h"
#include "bench/scan_harness.h"
#include "bench/transfer_harness.h"

namespace {

constexpr long kRaisedRmem = 16L << 20;
std::string Mib(long bytes) { return std::to_string(bytes >> 20) + " MiB"; }

struct Options {
    std::string devsim;
    std::string cli;
    std::string window;  // bench_window, optional
    std::string fleet;   // bench_fleet, optional
    std::string out;
    std::vector<int> devices{1000, 10000};
    int rounds = 3;
    size_t uploadMib = 256;
    size_t downloadMib = 64;
};

bool Parse(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--devsim") {
            options->devsim = value;
        } else if (name == "--cli") {
            options->cli = value;
        } else if (name == "--window") {
            options->window = value;
        } else if (name == "--fleet") {
            options->fleet = value;
        } else if (name == "--out") {
            options->out = value;
        } else if (name == "--rounds") {
            options->rounds = std::max(1, std::atoi(value.c_str()));
        } else if (name == "--upload-mib") {
            options->uploadMib = std::strtoul(value.c_str(), nullptr, 10);
        } else if (name == "--download-mib") {
            options->downloadMib = std::strtoul(value.c_str(), nullptr, 10);
        } else if (name == "--devices") {
            options->devices.clear();
            std::istringstream list(value);
            for (std::string item; std::getline(list, item, ',');) {
                options->devices.push_back(std::atoi(item.c_str()));
            }
        } else {
            return false;
        }
    }
    return !options->devsim.empty() && !options->cli.empty();
}

// The window with a whole /16 and with 10,000 devices. A /16 needs a receive buffer above the
// kernel's default cap: as root the cap is raised for these scans and put back afterwards.
bool RunFleet(const Options& options, long rmemMax, std::vector<BenchFigure>* figures) {
    const bool raise = geteuid() == 0 && rmemMax >= 0 && rmemMax < kRaisedRmem;
    if (raise && WriteRmemMax(kRaisedRmem)) {
        std::cout << "note: net.core.rmem_max set from " << rmemMax << " to " << kRaisedRmem
                  << " for the fleet scans, then restored\n";
    }
    CFleetHarness fleet(options.devsim, options.fleet);
    std::string error;
    bool ok = fleet.RunResponsiveness(65534, figures, &error);
    if (ok) ok = fleet.RunTail(10000, options.rounds, figures, &error);
    if (!ok) std::cerr << "bench_programs: fleet: " << error << "\n";
    if (raise) WriteRmemMax(rmemMax);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, &options)) {
        std::cerr << "usage: bench_programs --devsim PATH --cli PATH [--window PATH]"
                     " [--fleet PATH] [--out FILE.json]\n"
                     "       [--devices 1000,10000] [--rounds N] [--upload-mib N]"
                     " [--download-mib N]\n";
        return 2;
    }
    std::vector<BenchFigure> figures;
    std::string error;
    bool ok = true;
    std::vector<CScanHarness> scanners;
    scanners.emplace_back(options.devsim, "kandrel-cli", [&](const std::string& port) {
        return std::vector<std::string>{
            options.cli,       "scan",   "--format", "json",         "--broadcast",
            "127.255.255.255", "--port", port,       "--local-port", "0"};
    });
    if (!options.window.empty()) {
        scanners.emplace_back(options.devsim, "window", [&](const std::string& port) {
            return std::vector<std::string>{options.window, "--scan", port};
        });
    }
    auto scanAll = [&](const std::string& label) {
        for (CScanHarness& scan : scanners) {
            for (int devices : options.devices) {
                if (!scan.Run(devices, options.rounds, label, &figures, &error)) {
                    std::cerr << "bench_programs: scan of " << devices << " devices: " << error
                              << "\n";
                    ok = false;
                }
            }
        }
    };
    const long rmemMax = ReadRmemMax();
    scanAll(" (rmem_max " + Mib(rmemMax) + ")");
    // The scan asks for 32 MiB; the kernel grants min(request, rmem_max) doubled, the cap
    // aside for a process with CAP_NET_ADMIN. As root, scan again with the cap at the kernel's
    // default (what a fresh machine has) and raised to 16 MiB, then put the old value back.
    const std::pair<long, std::string> caps[] = {
        {kDefaultRmem, " (rmem_max at the kernel default " + std::to_string(kDefaultRmem) + ")"},
        {kRaisedRmem, " (rmem_max raised to " + Mib(kRaisedRmem) + ")"}};
    for (const auto& [cap, label] : caps) {
        if (options.devices.empty() || geteuid() != 0 || rmemMax < 0 || cap == rmemMax) continue;
        if (!WriteRmemMax(cap)) continue;
        std::cout << "note: net.core.rmem_max set from " << rmemMax << " to " << cap
                  << " for the next scans, then restored\n";
        scanAll(label);
        WriteRmemMax(rmemMax);
    }
    if (!options.fleet.empty()) ok = RunFleet(options, rmemMax, &figures) && ok;
    char directory[] = "/tmp/kandrel-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        std::cerr << "bench_programs: cannot make a work directory\n";
        return 1;
    }
    CTransferHarness transfer(options.devsim, directory);
    if (!transfer.Run(options.uploadMib << 20, options.downloadMib << 20, options.rounds, &figures,
                      &error)) {
        std::cerr << "bench_programs: transfer: " << error << "\n";
        ok = false;
    }
    rmdir(directory);

    ReportFigures(figures, options.out);
    return ok ? 0 : 1;
}
