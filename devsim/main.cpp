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
#include "platform/socket_layer.h"
#include "version/kandrel_version.h"

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void OnSignal(int) { g_stopSignal = 1; }

const char kUsage[] =
    "usage: kandrel-devsim [options]\n"
    "  --device KEYS      one device: mac=02:00:00:00:00:01,ip=127.0.0.2,netmask=255.0.0.0,\n"
    "                     gateway=A,version=T,dhcp_name=T,time=T,password=T, and for tests\n"
    "                     delay_ms=N,copies=N,junk=N,junk_delay_ms=N,length=N (repeatable)\n"
    "  --config FILE      devices from a JSON file (an array of objects with the same keys)\n"
    "  --generate N       N devices at consecutive addresses from --first-ip (127.1.0.1)\n"
    "  --bind ADDRESS     local address to listen on (0.0.0.0)\n"
    "  --port N           UDP and TCP port (1532; 0 for any free one)\n"
    "  --duration SECONDS stop after this many seconds (default: run until a signal)\n"
    "  --reply-spread-ms N each reply waits a further random 0 to N-1 ms (default 0)\n"
    "  --help             print this text\n"
    "  --version          print the program's name and version\n"
    "A request to a device's own address is answered by that device only; one to a broadcast\n"
    "  address or to the host's own address by every device; one to any other address by none.\n"
    "TCP transfers: a device's optional JSON \"transfer\" object sets statuses (numbers, or\n"
    "  {status|bytes:\"00000009\",delay_ms}; default [2,8,9]), close_instead_of_status,\n"
    "  store_dir (received images go to DIR/firmware-<ip>.bin), config_text, config_hex,\n"
    "  config_size (byte i = i*7 + i/256), key, bad_checksum, bad_reply_byte37,\n"
    "  cut_payload_after, stall_ms, declared_length. Events: tcp-firmware length=N sum=HEX,\n"
    "  tcp-status bytes=HEX, tcp-config-request, tcp-config-sent, tcp-empty, ...\n";

struct Options {
    std::vector<SimDevice> devices;
    uint32_t bindAddress = 0;
    uint16_t port = sim::kDefaultPort;
    int durationSeconds = -1;
    int generate = 0;
    int replySpreadMs = 0;
    uint32_t firstIp = 0x7F010001u;  // 127.1.0.1
    bool help = false;
    bool version = false;
};

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    *text = content.str();
    return true;
}

bool ParseWhole(const std::string& text, long low, long high, long* value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    *value = std::stol(text);
    return *value >= low && *value <= high;
}

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            options->help = true;
            return true;
        }
        if (name == "--version") {
            options->version = true;
            return true;
        }
        if (i + 1 >= argc) {
            *error = name.rfind("--", 0) == 0 ? name + " needs a value"
                                              : "unexpected argument '" + name + "'";
            return false;
        }
        const std::string value = argv[++i];
        long number = 0;
        if (name == "--device") {
            SimDevice device;
            if (!CSimDeviceParser::ParseDeviceText(value, &device, error)) return false;
            options->devices.push_back(device);
        } else if (name == "--config") {
            std::string text;
            if (!ReadFile(value, &text)) {
                *error = "cannot read " + value;
                return false;
            }
            if (!CSimDeviceParser::ParseJsonText(text, &options->devices, error)) return false;
        } else if (name == "--generate" && ParseWhole(value, 1, 65535, &number)) {
            options->generate = static_cast<int>(number);
        } else if (name == "--first-ip" && sim::ParseAddress(value, &options->firstIp)) {
        } else if (name == "--bind" && sim::ParseAddress(value, &options->bindAddress)) {
        } else if (name == "--port" && ParseWhole(value, 0, 65535, &number)) {
            options->port = static_cast<uint16_t>(number);
        } else if (name == "--duration" && ParseWhole(value, 0, 86400 * 365, &number)) {
            options->durationSeconds = static_cast<int>(number);
        } else if (name == "--reply-spread-ms" && ParseWhole(value, 0, 600000, &number)) {
            options->replySpreadMs = static_cast<int>(number);
        } else {
            *error = "bad option or value: " + name + " " + value;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::cerr << "kandrel-devsim: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    if (options.version) {
        std::cout << "kandrel-devsim " << kandrel::kVersion << "\n";
        return 0;
    }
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
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::mutex outputMutex;
    auto print = [&outputMutex](const std::string& line) {
        std::lock_guard lock(outputMutex);
        std::cout << line << std::endl;  // flushed: tests read the lines as they come
    };

    CSimDeviceSet devices(options.devices);
    // UDP and TCP on one port number; --port 0 gives one free number for both.
    CDeviceSimulator simulator(devices, options.bindAddress, options.port, print);
    simulator.SetReplySpread(options.replySpreadMs);
    if (!simulator.Start(&error)) {
        std::cerr << "kandrel-devsim: " << error << "\n";
        platform::CSocketLayer::Cleanup();
        return 1;
    }
    print("devices " + std::to_string(devices.Size()));
    print("ready port=" + std::to_string(simulator.Port()));

    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::seconds(std::max(options.durationSeconds, 0));
    while (g_stopSignal == 0 &&
           (options.durationSeconds < 0 || std::chrono::steady_clock::now() < end)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    simulator.Stop();
    platform::CSocketLayer::Cleanup();
    print("stopped");
    return 0;
}
