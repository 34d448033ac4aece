// The sweep for lost replies through a veth, in network namespaces of the benchmark's own: the
// scanner's namespace holds 198.18.64.1/18, the devices' namespace kandrel-devsim with 8,000
// devices as its local addresses (198.18.64.10 onwards), all answering the broadcast at once.
// net.core.rmem_max is set to the kernel default (212992) and put back afterwards. Three runs,
// each of a bare one-round recvmmsg reader, three kandrel-cli scans without CAP_NET_ADMIN (the
// cap holds) and one scan with it (SO_RCVBUFFORCE: the buffer granted). Needs root; writes its
// figures as JSON (--out). The namespaces are removed at the end, also after a failure.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bare_reader.h"
#include "bench/bench_figure.h"
#include "bench/rmem_max.h"
#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kDevices = 8000;

struct Options {
    std::string devsim;
    std::string cli;
    std::string out;
    int runs = 3;
};

// True only for exit status 0. `out` is filled before the status is checked, so it also holds what
// a failed program printed. `argv` must not be empty, because a failure message names its first
// element.
bool Run(const std::vector<std::string>& argv, std::string* out = nullptr) {
    const ProcessResult result = RunProcess(argv, "", 120s);
    if (out != nullptr) *out = result.out;
    if (result.exitCode != 0) std::cerr << "bench_sweep: " << argv.front() << ": " << result.err;
    return result.exitCode == 0;
}

// The two namespaces and the veth between them; removed when this goes.
class Namespaces {
public:
    Namespaces() {
        const std::string id = std::to_string(getpid());
        // The process id keeps two benchmarks running at once apart. The names double as interface
        // names, which Linux limits to 15 characters; a seven-digit id gives ten, as in
        // kb4194304t.
        tool = "kb" + id + "t";
        devices = "kb" + id + "d";
    }
    ~Namespaces() {
        // Once no process is left in a namespace, deleting it also destroys the veth end inside,
        // and with that its peer, so the link needs no removal of its own.
        for (const std::string& name : m_created) Run({"ip", "netns", "del", name});
    }
    bool Create() {
        for (const std::string& name : {tool, devices}) {
            if (!Run({"ip", "netns", "add", name})) return false;
            // Noted one by one, so that a failure on the second name still removes the first.
            m_created.push_back(name);
        }
        const std::string toolEnd = tool, deviceEnd = devices;  // link names as the namespaces
        // Both ends are created straight inside their namespaces, so the equal link and namespace
        // names never show up among the host's own interfaces.
        if (!Run({"ip", "link", "add", toolEnd, "netns", tool, "type", "veth", "peer", "name",
                  deviceEnd, "netns", devices}))
            return false;
        // The order matters: the default route is refused while its link is down, so the link
        // comes up first. `brd +` derives the broadcast address from the prefix, here
        // 198.18.127.255.
        const std::vector<std::vector<std::string>> setup = {
            {"ip", "-n", tool, "addr", "add", "198.18.64.1/18", "brd", "+", "dev", toolEnd},
            {"ip", "-n", tool, "link", "set", "lo", "up"},
            {"ip", "-n", tool, "link", "set", toolEnd, "up"},
            // The bare reader sends to 255.255.255.255 by the routes.
            {"ip", "-n", tool, "route", "add", "default", "dev", toolEnd},
            {"ip", "-n", devices, "addr", "add", "198.18.64.10/18", "brd", "+", "dev", deviceEnd},
            {"ip", "-n", devices, "link", "set", "lo", "up"},
            {"ip", "-n", devices, "link", "set", deviceEnd, "up"},
        };
        for (const auto& args : setup) {
            if (!Run(args)) return false;
        }
        // The other 7,999 device addresses in one batch.
        const std::string batch = "/tmp/" + devices + ".batch";
        {
            // The inner block closes the file before ip reads it; otherwise the last lines could
            // still sit in the stream's buffer.
            std::ofstream file(batch);
            for (uint32_t i = 1; i < kDevices; ++i) {
                // Plain addition carries into the next byte: i = 246 gives 198.18.65.0. Each goes
                // in as a /32, since the first address's /18 already supplies the route to the
                // scanner.
                const uint32_t ip = 0xC612400Au + i;  // 198.18.64.10 + i
                file << "addr add " << (ip >> 24) << "." << ((ip >> 16) & 255) << "."
                     << ((ip >> 8) & 255) << "." << (ip & 255) << "/32 dev " << deviceEnd << "\n";
            }
        }
        // The result is held back so that the batch file goes away after a failure too.
        const bool added = Run({"ip", "-n", devices, "-batch", batch});
        std::remove(batch.c_str());
        return added;
    }

    std::string tool, devices;

private:
    std::vector<std::string> m_created;
};

struct ScanRun {
    // Stays -1 when the scan fails. As the smallest possible count it then wins the minimum in
    // Measure, which fails the benchmark.
    long listed = -1;
    double seconds = 0;
    std::string sweep;  // the scan's line about its sweep
};

// Forgets the neighbour entries a scan left behind (the sweep's unanswered addresses hold theirs
// for seconds), so that every scan starts alike.
void Settle(const Namespaces& ns) {
    Run({"ip", "-n", ns.tool, "neigh", "flush", "all"});
    Run({"ip", "-n", ns.devices, "neigh", "flush", "all"});
    std::this_thread::sleep_for(1s);
}

ScanRun Scan(const Options& options, const Namespaces& ns, bool granted) {
    // Done before the clock starts, so the one-second pause does not count as scan time.
    Settle(ns);
    std::vector<std::string> argv = {"ip", "netns", "exec", ns.tool};
    // A capability missing from the bounding set is not regained on exec, even by root, so the
    // scanner starts without it. The drop stands after `ip netns exec` and therefore touches only
    // what setpriv starts.
    if (!granted) argv.insert(argv.end(), {"setpriv", "--bounding-set", "-net_admin"});
    argv.insert(argv.end(), {options.cli, "scan", "--format", "csv"});
    ScanRun run;
    const auto start = Clock::now();
    const ProcessResult result = RunProcess(argv, "", 300s);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (result.exitCode != 0) {
        std::cerr << "bench_sweep: scan failed: " << result.err;
        return run;
    }
    // One line is taken off for the CSV header: 8001 newlines mean 8000 devices. Empty output
    // gives -1, the same as a failed scan.
    run.listed = static_cast<long>(std::count(result.out.begin(), result.out.end(), '\n')) - 1;
    std::smatch match;
    if (std::regex_search(result.err, match, std::regex("swept[^\n]*"))) run.sweep = match[0];
    return run;
}

// This program, run again as the bare reader in the scanner's namespace without CAP_NET_ADMIN.
long BareReader(const Namespaces& ns) {
    Settle(ns);
    // readlink writes no terminator; the zeroed array and the byte held back from its size supply
    // one.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    std::string out;
    // The child takes the --bare-reader branch of main and prints just its count, which is read
    // back from `out`.
    if (!Run({"ip", "netns", "exec", ns.tool, "setpriv", "--bounding-set", "-net_admin", self,
              "--bare-reader"},
             &out))
        return -1;
    return std::atol(out.c_str());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values. Three runs give nine capped
    // times, so index 4, and three granted ones, so index 1.
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

bool Measure(const Options& options, std::vector<BenchFigure>* figures) {
    Namespaces ns;
    if (!ns.Create()) return false;
    // Declared after `ns`, so it is destroyed first on every return, before the namespace it runs
    // in is deleted.
    CChildProcess sim;
    if (!sim.Start({"ip", "netns", "exec", ns.devices, options.devsim, "--generate",
                    std::to_string(kDevices), "--first-ip", "198.18.64.10", "--duration", "900"}) ||
        !sim.WaitForLine("ready port=1532", 60s)) {
        std::cerr << "bench_sweep: the simulator did not start: " << sim.Errors();
        return false;
    }
    // The first count replaces these starting values; main guarantees at least one run.
    long fewest = LONG_MAX, fewestBare = LONG_MAX;
    std::vector<double> capped, granted;
    std::string perRun, bareRuns, sweeps;
    for (int run = 1; run <= options.runs; ++run) {
        const long bare = BareReader(ns);
        fewestBare = std::min(fewestBare, bare);
        bareRuns += (run > 1 ? ", " : "") + std::to_string(bare);
        perRun += (run > 1 ? "; run " : "run ") + std::to_string(run) + ":";
        for (int i = 0; i < 3; ++i) {
            const ScanRun scan = Scan(options, ns, false);
            // Only these capped scans decide the result. A granted scan adds its time to the
            // ratio, while its count is just printed.
            fewest = std::min(fewest, scan.listed);
            capped.push_back(scan.seconds);
            perRun += " " + std::to_string(scan.listed);
            std::cout << "run " << run << " scan " << i + 1 << ": " << scan.listed << " listed in "
                      << Fixed(scan.seconds) << " s; " << scan.sweep << "\n";
            if (!scan.sweep.empty()) sweeps = scan.sweep;
        }
        const ScanRun full = Scan(options, ns, true);
        granted.push_back(full.seconds);
        std::cout << "run " << run << " granted: " << full.listed << " listed in "
                  << Fixed(full.seconds) << " s; bare reader " << bare << "\n";
    }
    sim.Stop();
    // The floor keeps the division defined should the granted median be zero.
    const double ratio = Median(capped) / std::max(Median(granted), 1e-9);
    figures->push_back(
        {"sweep: 8,000 devices on a /18 through a veth, rmem_max 212992, "
         "unprivileged: fewest listed",
         static_cast<double>(fewest), "devices", "target 8000 in every scan; " + perRun});
    figures->push_back({"sweep: scan time at rmem_max 212992 / time with the buffer granted", ratio,
                        "x",
                        "median " + Fixed(Median(capped)) + " s against " + Fixed(Median(granted)) +
                            " s; target <= 2; last sweep: " + sweeps});
    figures->push_back({"sweep: bare one-round recvmmsg reader, same runs: fewest received",
                        static_cast<double>(fewestBare), "replies",
                        "per run " + bareRuns + " of 8000; the limit of one round at this cap"});
    // Negative only if a capped scan failed. Lost replies do not fail the benchmark; they show in
    // the figure against its target.
    return fewest >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Checked before the options, because the child gets none. Nothing else may go to standard
    // output here, since the parent parses it as a number.
    if (argc == 2 && std::string(argv[1]) == "--bare-reader") {
        std::cout << BareReaderCount() << "\n";
        return 0;
    }
    Options options;
    // Options come in pairs of name and value; a last name without a value is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--devsim") options.devsim = argv[i + 1];
        if (name == "--cli") options.cli = argv[i + 1];
        if (name == "--out") options.out = argv[i + 1];
        if (name == "--runs") options.runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (options.devsim.empty() || options.cli.empty()) {
        std::cerr << "usage: bench_sweep --devsim PATH --cli PATH [--out FILE.json] [--runs N]\n";
        return 2;
    }
    // Read before the write below, which would otherwise overwrite the value to put back.
    const long rmemMax = ReadRmemMax();
    // The write is tried only as root. A skip exits with 0, so a run without root does not count
    // as a failure.
    if (geteuid() != 0 || !WriteRmemMax(kDefaultRmem)) {
        std::cerr << "bench_sweep: needs root for namespaces and net.core.rmem_max; skipped\n";
        return 0;
    }
    std::cout << "note: net.core.rmem_max set from " << rmemMax << " to " << kDefaultRmem
              << " for the sweep scans, then restored\n";
    std::vector<BenchFigure> figures;
    const bool ok = Measure(options, &figures);
    // Reached whether Measure succeeded or not, and by then its namespaces have been removed.
    WriteRmemMax(rmemMax);
    ReportFigures(figures, options.out);
    return ok ? 0 : 1;
}
