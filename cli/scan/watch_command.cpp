/*
 * Repeats a plain scan at a fixed pace and prints what differs from the scans before. Run checks
 * the options, installs the interrupt flag and then loops: scan into a fresh table, let CWatchDiff
 * turn it into events, print those as text or JSON, and wait. The diff object lives across the
 * rounds and holds the known devices, while the interrupt flag is what the loop and the wait both
 * look at to stop.
 */
#include "cli/scan/watch_command.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "cli/cli_options.h"
#include "cli/console/terminal_text.h"
#include "cli/scan/reach_options.h"
#include "cli/scan/scan_runner.h"
#include "cli/scan/watch_diff.h"
#include "platform/interrupt_flag.h"
#include "platform/utc_time.h"

namespace {

// Gives an empty string when the time cannot be converted, since the buffer starts empty.
std::string UtcNow() {
    std::tm broken{};
    char text[32] = "";
    if (platform::ToUtc(std::time(nullptr), &broken))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &broken);
    return text;
}

// A value that is not a string, such as null, shows as "-". The text passes through
// CTerminalText::Safe because it goes to a terminal.
std::string Text(const nlohmann::ordered_json& value) {
    return CTerminalText::Safe(value.is_string() ? value.get<std::string>() : "-");
}

// One event as a line for a person: time, event, MAC, then what is new or what changed.
std::string EventLine(const CWatchDiff::Event& event) {
    // The record is const here, and nlohmann's lookup by key on a const object requires the key to
    // exist, so a key printed below must be one the device record carries.
    const auto& record = event.record;
    // Pads the kind to eight columns: "new" gets 5 spaces, "changed" gets 1. A kind longer than 8
    // characters would make the unsigned subtraction wrap.
    std::string line = UtcNow() + "  " + event.kind + std::string(8 - event.kind.size(), ' ') +
                       Text(record["mac"]) + "  ";
    if (event.kind != "changed") {
        return line + Text(record["ip"]) + "  " + Text(record["dhcp_name"]) + "  " +
               Text(record["version"]);
    }
    const char* separator = "";
    for (const auto& item : event.old.items()) {
        line +=
            separator + item.key() + " " + Text(item.value()) + " -> " + Text(record[item.key()]);
        separator = ", ";
    }
    return line;
}

std::string EventJson(const CWatchDiff::Event& event) {
    nlohmann::ordered_json object = {{"event", event.kind}};
    for (const auto& item : event.record.items()) object[item.key()] = item.value();
    if (event.kind == "changed") object["old"] = event.old;
    // Indent -1 keeps the object on one line, which the one-object-per-line output depends on. The
    // replace handler substitutes invalid UTF-8, where the default handler would throw.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The whole text must be the number: "60s" stops at the "s" and is refused, as are "", "0" and
// "86401". The target may already be overwritten when this returns false, so the caller must not
// go on with it.
bool ParseSeconds(const std::string& text, int* seconds) {
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, *seconds);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end && *seconds >= 1 &&
           *seconds <= 86400;
}

}  // namespace

std::string CWatchCommand::Description() const {
    return "Scans again and again and prints one line per change: a new device, a device gone "
           "(missed by two scans in a row) and a changed address, netmask, gateway, DHCP name or "
           "version. The first scan lists every device as new. Ctrl-C ends it.";
}

std::vector<OptionDecl> CWatchCommand::Options() const {
    return {
        {"--every", "SECONDS", "the time from the start of one scan to the next (default 5)"},
        {"-f,--format", "FORMAT",
         "text (the default): a line per change, after the time in UTC; or json: one JSON "
         "object per line: event (new, gone, changed), the device record as scan --format json "
         "writes it, and old (the changed keys' old values) for a change"},
        {"--range", "RANGE",
         "ask each address of A.B.C.D/N or A.B.C.D-E.F.G.H by unicast instead (repeatable)"},
        {"--rate", "N", "requests per second of a --range search (default 1000)"},
    };
}

std::string CWatchCommand::Footer() const {
    return "Exit status: 0 when ended by Ctrl-C, 1 when a scan failed, 2 for a usage error.";
}

int RunWatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::function<bool(int)>& afterScan) {
    return CWatchCommand(afterScan).Execute(args, CommandIo{out, err});
}

int CWatchCommand::Run(const CCliOptions& options, const CommandIo& io) const {
    std::ostream& out = io.out;
    std::ostream& err = io.err;
    const std::string kPrefix = Prefix();
    const auto& afterScan = m_afterScan;
    if (!options.Positional().empty()) {
        err << kPrefix << "unexpected argument '" << options.Positional().front() << "'\n";
        return 2;
    }
    int every = 5;
    if (const auto text = options.Value("--every"); text && !ParseSeconds(*text, &every)) {
        err << kPrefix << "--every needs a whole number of seconds from 1 to 86400, not '" << *text
            << "'\n";
        return 2;
    }
    const std::string format = options.Value("--format").value_or("text");
    if (format != "text" && format != "json") {
        err << kPrefix << "--format needs text or json\n";
        return 2;
    }
    std::string error;
    if (!CReachOptions::Apply(options, true, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }
    platform::g_endpoints = options.Endpoints();
    // Clearing comes first: a flag left raised by an earlier run would end the loop before its
    // first scan, and clearing after the install could wipe out a Ctrl-C that had just arrived.
    platform::CInterruptFlag::Clear();
    platform::CInterruptFlag::Install();
    auto stopped = [] { return platform::CInterruptFlag::Raised(); };
    // Declared outside the loop because it remembers the devices between scans; inside, every scan
    // would report all its devices as new.
    CWatchDiff diff;
    for (int scans = 1; !stopped(); ++scans) {
        const auto started = std::chrono::steady_clock::now();
        CDeviceTable table;
        if (!RunBlockingScan(nullptr, table, &error)) {
            if (stopped()) break;  // Ctrl-C during a scan is no failure
            err << kPrefix << error << "\n";
            return 1;
        }
        for (const CWatchDiff::Event& event : diff.Update(table))
            out << (format == "json" ? EventJson(event) : EventLine(event)) << '\n';
        // Flushed after each scan so that a reader on a pipe gets the changes now and not when a
        // buffer fills.
        out.flush();
        if (afterScan && afterScan(scans)) break;
        // Counted from the start of the scan: with 5 seconds set and a scan that took 2, the wait
        // is 3. A scan longer than the interval is followed by the next one at once.
        const auto next = started + std::chrono::seconds(every);
        // Sleeps in slices of 50 ms so that Ctrl-C is noticed soon even with a long interval.
        while (!stopped() && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}
