// The scan's reach against the simulator on loopback, with the receive-buffer cap at the kernel's
// default (212992) and kandrel-cli run without CAP_NET_ADMIN, so the cap holds for it as for any
// user: a paced address-range search over 65,534 devices (127.1.0.1 to 127.1.255.254), and a
// broadcast scan of 10,000 devices answering within a 50 ms spread with its extra rounds. Needs
// root to set net.core.rmem_max (it is put back afterwards). Writes its figures as JSON (--out).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_figure.h"
#include "bench/rmem_max.h"
#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string devsim;
    std::string cli;
    std::string out;
    int rate = 25000;
};

// Starts the simulator with `args` on a free port; the port, or empty on failure.
std::string StartSim(CChildProcess& sim, const std::string& devsim,
                     const std::vector<std::string>& args) {
    std::vector<std::string> argv = {devsim, "--port", "0", "--duration", "600"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!sim.Start(argv)) return "";
    const auto ready = sim.WaitForLine("ready port=", 120s);
    return ready ? ready->substr(std::string("ready port=").size()) : "";
}

// kandrel-cli scan without CAP_NET_ADMIN (SO_RCVBUFFORCE refused), CSV rows counted. CSV, not
// JSON: writing 65,534 JSON rows takes about a second that would count against the search.
struct ScanRun {
    size_t listed = 0;
    double seconds = 0;
    std::string err;
    bool ok = false;
};

ScanRun Scan(const Options& options, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"setpriv", "--bounding-set", "-net_admin", options.cli,
                                     "scan",    "--format",       "csv"};
    argv.insert(argv.end(), args.begin(), args.end());
    ScanRun run;
    const auto start = Clock::now();
    const ProcessResult result = RunProcess(argv, "", 600s);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.err = result.err;
    if (result.exitCode != 0) return run;
    // One header line, then one line per device.
    const auto lines = std::count(result.out.begin(), result.out.end(), '\n');
    run.listed = lines > 0 ? static_cast<size_t>(lines - 1) : 0;
    run.ok = true;
    return run;
}

// The requests the simulator received: it prints one line for each.
size_t RequestsSeen(const CChildProcess& sim) {
    const std::string out = sim.Output();
    size_t count = 0;
    for (size_t at = out.find("request from "); at != std::string::npos;
         at = out.find("request from ", at + 1))
        ++count;
    return count;
}

bool RangeSearch(const Options& options, std::vector<BenchFigure>* figures) {
    constexpr int kDevices = 65534;
    CChildProcess sim;
    const std::string port = StartSim(sim, options.devsim, {"--generate", "65534"});
    if (port.empty()) return false;
    const ScanRun run =
        Scan(options, {"--range", "127.1.0.0/16", "--rate", std::to_string(options.rate), "--port",
                       port, "--local-port", "0"});
    std::this_thread::sleep_for(200ms);  // the simulator's last lines
    const size_t requests = RequestsSeen(sim);
    sim.Stop();
    if (!run.ok) {
        std::cerr << "bench_reach: range search failed: " << run.err;
        return false;
    }
    // A round that lost replies is followed by one that asks the silent addresses again, with a
    // quiet second of its own. Counted as two rounds at most here; a third would only lower the
    // figure below.
    const size_t again = requests > kDevices ? requests - kDevices : 0;
    const int rounds = again > 0 ? 2 : 1;
    // The whole run less the quiet seconds: start-up and printing count against the rate.
    const double sending = run.seconds - rounds;
    figures->push_back({"range search of 65,534 devices, rmem_max 212992: replies lost",
                        static_cast<double>(kDevices) - static_cast<double>(run.listed), "devices",
                        "target 0; --rate " + std::to_string(options.rate) + "; " +
                            std::to_string(again) + " addresses asked again in a later round"});
    figures->push_back({"range search of 65,534 devices: requests per second",
                        static_cast<double>(requests) / sending, "requests/s",
                        "all rounds' requests over the whole run less a quiet second per round; "
                        "target >= 20000"});
    return true;
}

bool BroadcastRounds(const Options& options, std::vector<BenchFigure>* figures) {
    constexpr int kDevices = 10000;
    CChildProcess sim;
    const std::string port =
        StartSim(sim, options.devsim, {"--generate", "10000", "--reply-spread-ms", "50"});
    if (port.empty()) return false;
    const ScanRun run =
        Scan(options, {"--broadcast", "127.255.255.255", "--port", port, "--local-port", "0"});
    sim.Stop();
    if (!run.ok) {
        std::cerr << "bench_reach: broadcast scan failed: " << run.err;
        return false;
    }
    std::smatch match;
    long reported = 0;
    std::string rounds = "1";
    if (std::regex_search(run.err, match, std::regex("(\\d+) replies were lost"))) {
        reported = std::stol(match[1]);
    }
    if (std::regex_search(run.err, match, std::regex("after (\\d+) rounds"))) rounds = match[1];
    const long missing = kDevices - static_cast<long>(run.listed);
    figures->push_back({"broadcast scan of 10,000 devices, 50 ms spread, rmem_max 212992: listed",
                        static_cast<double>(run.listed), "devices",
                        "after " + rounds + " rounds (up to 3)"});
    figures->push_back({"broadcast scan of 10,000 devices: lost replies reported - devices missing",
                        static_cast<double>(reported - missing), "devices",
                        "reported " + std::to_string(reported) + ", missing " +
                            std::to_string(missing) + "; target 0"});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--devsim") options.devsim = argv[i + 1];
        if (name == "--cli") options.cli = argv[i + 1];
        if (name == "--out") options.out = argv[i + 1];
        if (name == "--rate") options.rate = std::atoi(argv[i + 1]);
    }
    if (options.devsim.empty() || options.cli.empty()) {
        std::cerr << "usage: bench_reach --devsim PATH --cli PATH [--out FILE.json] [--rate N]\n";
        return 2;
    }
    std::vector<BenchFigure> figures;
    const long rmemMax = ReadRmemMax();
    if (geteuid() != 0 || !WriteRmemMax(kDefaultRmem)) {
        std::cerr << "bench_reach: needs root to set net.core.rmem_max; skipped\n";
        return 0;
    }
    std::cout << "note: net.core.rmem_max set from " << rmemMax << " to " << kDefaultRmem
              << " for the reach scans, then restored\n";
    bool ok = RangeSearch(options, &figures);
    ok = BroadcastRounds(options, &figures) && ok;
    WriteRmemMax(rmemMax);

    ReportFigures(figures, options.out);
    return ok ? 0 : 1;
}
