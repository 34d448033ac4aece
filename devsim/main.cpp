// kandrel-devsim: plays any number of devices on the discovery port (and their transfer port)
// until SIGINT/SIGTERM or --duration; prints "ready port=<N>" and one line per event on stdout.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "devsim/device_simulator.h"
#include "devsim/sim_device_parser.h"
#include "devsim/sim_protocol.h"
#include "options/endpoint_options.h"
#include "options/option_set.h"
#include "platform/socket_layer.h"
#include "version/kandrel_version.h"

namespace {

// A volatile sig_atomic_t is what a signal handler may portably write. The handler does nothing
// but set it; main polls it between sleeps and does the actual shutdown outside the handler.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnSignal(int) { g_stopSignal = 1; }

const char kDescription[] =
    "Plays any number of devices on the discovery port and their transfer port. A request to a "
    "device's own address is answered by that device only; one to a broadcast address or to the "
    "host's own address by every device; one to any other address by none.";

// Written by hand, so a key added to SetField needs a line here too. "transfer" works only in a
// JSON file: SetField does not know it, so --device refuses it as an unknown key.
const char kFooter[] =
    "--device KEYS: mac=02:00:00:00:00:01,ip=127.0.0.2,netmask=255.0.0.0,gateway=A,version=T,\n"
    "  dhcp_name=T,time=T,password=T, and for tests delay_ms=N,copies=N,junk=N,\n"
    "  junk_delay_ms=N,length=N.\n"
    "TCP transfers: a device's optional JSON \"transfer\" object sets statuses (numbers, or\n"
    "  {status|bytes:\"00000009\",delay_ms}; default [2,8,9]), close_instead_of_status,\n"
    "  store_dir (received images go to DIR/firmware-<ip>.bin), config_text, config_hex,\n"
    "  config_size (byte i = i*7 + i/256), key, bad_checksum, bad_reply_byte37,\n"
    "  cut_payload_after, stall_ms, declared_length. Events: tcp-firmware length=N sum=HEX,\n"
    "  tcp-status bytes=HEX, tcp-config-request, tcp-config-sent, tcp-empty, ...";

// The options; --port is the endpoint option every program declares, here the simulator's own.
std::vector<OptionDecl> Declarations() {
    // The defaults named in these help texts are copies of the initial values in Options and of
    // sim::kDefaultPort; change them together.
    std::vector<OptionDecl> decls = {
        {"--device", "KEYS", "one device (repeatable; keys below)"},
        {"--config", "FILE", "devices from a JSON file (an array of objects with the same keys)"},
        {"--generate", "N", "N devices at consecutive addresses from --first-ip (127.1.0.1)"},
        {"--first-ip", "ADDRESS", "the first address of --generate"},
        {"--bind", "ADDRESS", "local address to listen on (0.0.0.0)"},
    };
    // Taking the shared declaration keeps the option's name equal to CEndpointOptions::kPortName,
    // which ParseOptions looks up. Only the help text is replaced.
    OptionDecl port = CEndpointOptions::Decls(CEndpointOptions::kPort).front();
    port.help = "UDP and TCP port (1532; 0 for any free one)";
    decls.push_back(port);
    decls.push_back({"--duration", "SECONDS",
                     "stop after this many seconds (default: run until "
                     "a signal)"});
    decls.push_back({"--reply-spread-ms", "N",
                     "each reply waits a further random 0 to N-1 ms "
                     "(default 0)"});
    decls.push_back({"-V,--version", "", "print the program's name and version"});
    return decls;
}

// The initial values are the defaults: WholeOption and AddressOption leave a field alone when its
// option is not given.
struct Options {
    std::vector<SimDevice> devices;
    uint32_t bindAddress = 0;
    uint16_t port = sim::kDefaultPort;
    // Negative means no time limit. An explicit 0 is different: the simulator starts, reports its
    // port and stops at once.
    int durationSeconds = -1;
    int generate = 0;
    int replySpreadMs = 0;
    uint32_t firstIp = 0x7F010001u;  // 127.1.0.1
    bool help = false;
    bool version = false;
    std::string helpText;
};

// Returns false only when the file cannot be opened, and then leaves `text` alone. An empty file
// counts as read; the JSON parser is what rejects it afterwards.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    *text = content.str();
    return true;
}

bool ParseWhole(const std::string& text, long low, long high, long* value) {
    // Nine digits at most, so 999999999 is the largest number std::stol can meet and it fits even
    // a 32-bit long. The digit check below also rules out signs and spaces, so std::stol has no
    // reason to throw.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    *value = std::stol(text);
    return *value >= low && *value <= high;
}

// The whole number of option `name`, when given; false with the reason when it is not one
// from `low` to `high`.
bool WholeOption(const COptionSet& set, const std::string& name, long low, long high, int* value,
                 std::string* error) {
    const auto text = set.Value(name);
    // An option that was not given is a success and keeps the default already in `value`.
    if (!text) return true;
    long number = 0;
    if (!ParseWhole(*text, low, high, &number)) {
        *error = "bad option or value: " + name + " " + *text;
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

// Follows the same contract as WholeOption: absent keeps the default, malformed gives false with
// the reason.
bool AddressOption(const COptionSet& set, const std::string& name, uint32_t* address,
                   std::string* error) {
    const auto text = set.Value(name);
    if (!text || sim::ParseAddress(*text, address)) return true;
    *error = "bad option or value: " + name + " " + *text;
    return false;
}

// Fills `options` from the command line; on false, `error` holds the first problem found and
// `options` may be partly filled.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    COptionSet set("kandrel-devsim", "", kDescription, kFooter);
    set.Add(Declarations());
    if (!set.Parse({argv + 1, argv + argc}, error)) return false;
    options->help = set.Help();
    options->helpText = set.HelpText();
    options->version = set.Flag("--version");
    // Help and version return before the values are checked, so "--help --port x" still shows the
    // help.
    if (options->help || options->version) return true;
    if (!set.Positional().empty()) {
        *error = "unexpected argument '" + set.Positional().front() + "'";
        return false;
    }
    // Devices are collected in a fixed order: --device entries, then --config files, and in main
    // the generated ones. The order matters, because CSimDeviceSet::FindByIp returns the first
    // device with an address.
    for (const std::string& text : set.Values("--device")) {
        SimDevice device;
        if (!CSimDeviceParser::ParseDeviceText(text, &device, error)) return false;
        options->devices.push_back(device);
    }
    for (const std::string& path : set.Values("--config")) {
        std::string text;
        if (!ReadFile(path, &text)) {
            *error = "cannot read " + path;
            return false;
        }
        if (!CSimDeviceParser::ParseJsonText(text, &options->devices, error)) return false;
    }
    // WholeOption writes an int, so the 16-bit port takes a detour through one; the range 0 to
    // 65535 makes the cast back lossless.
    int port = options->port;
    // The chain stops at the first bad option, so `error` describes that one and is not
    // overwritten by a later one.
    if (!WholeOption(set, "--generate", 1, 65535, &options->generate, error) ||
        !AddressOption(set, "--first-ip", &options->firstIp, error) ||
        !AddressOption(set, "--bind", &options->bindAddress, error) ||
        !WholeOption(set, CEndpointOptions::kPortName, 0, 65535, &port, error) ||
        !WholeOption(set, "--duration", 0, 86400 * 365, &options->durationSeconds, error) ||
        !WholeOption(set, "--reply-spread-ms", 0, 600000, &options->replySpreadMs, error)) {
        return false;
    }
    options->port = static_cast<uint16_t>(port);
    return true;
}

}  // namespace

// Exit codes: 0 after a normal stop, help or version, 1 when the socket layer or the simulator
// cannot start, 2 for bad options or an empty device list.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::cerr << "kandrel-devsim: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << options.helpText;
        return 0;
    }
    if (options.version) {
        std::cout << "kandrel-devsim " << kandrel::kVersion << "\n";
        return 0;
    }
    // Without --generate the count is 0 and this yields an empty list, so no special case is
    // needed.
    const auto generated = CSimDeviceParser::Generate(options.generate, options.firstIp);
    options.devices.insert(options.devices.end(), generated.begin(), generated.end());
    if (options.devices.empty()) {
        std::cerr << "kandrel-devsim: no devices; give --device, --config or --generate\n";
        return 2;
    }

    // The socket layer, as the tool starts it (Winsock 1.1 on Windows).
    if (platform::CSocketLayer::Startup() != 1) {
        std::cerr << "kandrel-devsim: cannot start the socket layer\n";
        return 1;
    }
    // Installed before Start, so a signal that arrives during startup is remembered and ends the
    // wait loop on its first check.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The mutex and the device set are declared before the simulator that uses them by reference,
    // so they are destroyed after it.
    std::mutex outputMutex;
    auto print = [&outputMutex](const std::string& line) {
        std::lock_guard lock(outputMutex);
        std::cout << line << std::endl;  // flushed: tests read the lines as they come
    };

    CSimDeviceSet devices(options.devices);
    // UDP and TCP on one port number; --port 0 gives one free number for both.
    CDeviceSimulator simulator(devices, options.bindAddress, options.port, print);
    simulator.SetReplySpread(options.replySpreadMs);
    // When Start fails it has already released both sides, so the socket layer can be cleaned up
    // directly.
    if (!simulator.Start(&error)) {
        std::cerr << "kandrel-devsim: " << error << "\n";
        platform::CSocketLayer::Cleanup();
        return 1;
    }
    print("devices " + std::to_string(devices.Size()));
    // This is the port actually bound, which with --port 0 is the only way for a caller to learn
    // it. It is printed after Start succeeded, so a script may connect as soon as it reads the
    // line.
    print("ready port=" + std::to_string(simulator.Port()));

    // With no limit the duration is -1 and `end` is simply now; the loop's first condition then
    // keeps it from being looked at. The steady clock makes the run length independent of changes
    // to the system time.
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::seconds(std::max(options.durationSeconds, 0));
    while (g_stopSignal == 0 &&
           (options.durationSeconds < 0 || std::chrono::steady_clock::now() < end)) {
        // A signal or the end of the duration is noticed within about 50 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The simulator must stop before the socket layer goes away. Its destructor calls Stop once
    // more at the end of main, which finds both sides gone and does nothing.
    simulator.Stop();
    platform::CSocketLayer::Cleanup();
    print("stopped");
    return 0;
}
