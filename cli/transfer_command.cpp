#include "cli/transfer_command.h"

#include <cctype>
#include <memory>
#include <mutex>

#include "cli/scan_runner.h"
#include "discovery/device_table.h"
#include "platform/endpoints.h"
#include "platform/socket_api.h"
#include "platform/socket_layer.h"
#include "transfer/line_sink.h"
#include "transfer/transfer_job.h"

namespace {

// Prints each log line on its own line as soon as the job adds it.
class ConsoleLineSink : public CLineSink {
public:
    explicit ConsoleLineSink(std::ostream& out) : m_out(out) {}
    bool AddLine(const std::string& line) override {
        std::lock_guard lock(m_mutex);
        m_out << line << '\n' << std::flush;
        return true;
    }

private:
    std::mutex m_mutex;
    std::ostream& m_out;
};

std::string Usage(const std::string& command) {
    return "usage: kandrel-cli " + command +
           " DEVICE FILE [--broadcast ADDRESS] [--port N] [--local-port N]\n"
           "  DEVICE  the device's MAC address (02:00:00:00:00:01, any case) or IP address\n"
           "  FILE    the file to send (firmware-upload, config-upload) or to write "
           "(config-download)\n"
           "Exit status: 0 when the transfer did its job, 1 when it did not, 2 for a usage "
           "error.\n";
}

int ModeOf(const std::string& command) {
    if (command == "firmware-upload") return TRANSFER_FIRMWARE_UPLOAD;
    if (command == "config-download") return TRANSFER_CONFIG_DOWNLOAD;
    if (command == "config-upload") return TRANSFER_CONFIG_UPLOAD;
    return 0;
}

// "02:00:00:00:00:ab" or "02-00-00-00-00-AB" as the record shows it: "02:00:00:00:00:AB".
bool NormaliseMac(const std::string& text, std::string* mac) {
    if (text.size() != 17) return false;
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i % 3 == 2) {
            if (c != ':' && c != '-') return false;
            result += ':';
        } else {
            if (!std::isxdigit(c)) return false;
            result += static_cast<char>(std::toupper(c));
        }
    }
    *mac = result;
    return true;
}

// Balances the process's own socket layer start-up on every way out.
class SocketLayerScope {
public:
    SocketLayerScope() : m_started(platform::CSocketLayer::Startup() == 1) {}
    ~SocketLayerScope() {
        if (m_started) platform::CSocketLayer::Cleanup();
    }
    bool Started() const { return m_started; }

private:
    bool m_started;
};

}  // namespace

int RunTransferCommand(const std::string& command, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err) {
    const int mode = ModeOf(command);
    if (mode == 0) {
        err << "kandrel-cli: unknown command '" << command << "'\n";
        return 2;
    }
    platform::CEndpoints endpoints = platform::g_endpoints;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << Usage(command);
            return 0;
        }
        std::string name = arg;
        std::string value;
        bool haveValue = false;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            haveValue = true;
        }
        if (platform::CEndpoints::IsEndpointOption(name)) {
            if (!haveValue) {
                if (i + 1 >= args.size()) {
                    err << "kandrel-cli: " << name << " needs a value\n" << Usage(command);
                    return 2;
                }
                value = args[++i];
            }
            std::string error;
            if (!endpoints.ApplyOption(name, value, &error)) {
                err << "kandrel-cli: " << error << "\n";
                return 2;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "kandrel-cli: unknown option '" << arg << "'\n" << Usage(command);
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        err << "kandrel-cli: " << command << " needs DEVICE and FILE\n" << Usage(command);
        return 2;
    }
    const std::string& deviceText = positional[0];
    std::string mac;
    uint32_t ip = 0;
    const bool byIp = platform::ParseIPv4(deviceText.c_str(), &ip);
    if (!byIp && !NormaliseMac(deviceText, &mac)) {
        err << "kandrel-cli: '" << deviceText << "' is neither a MAC nor an IP address\n";
        return 2;
    }
    platform::g_endpoints = endpoints;

    SocketLayerScope socketLayer;
    if (!socketLayer.Started()) {
        err << "kandrel-cli: the socket layer did not start\n";
        return 1;
    }
    CDeviceTable table;
    std::string error;
    if (!RunBlockingScan(nullptr, table, &error)) {
        err << "kandrel-cli: scan failed: " << error << "\n";
        return 1;
    }
    const CDeviceInfo* found = nullptr;
    for (int row = 0; row < table.RowCount() && found == nullptr; ++row) {
        const CDeviceInfo* device = table.Device(row);
        if (device != nullptr && (byIp ? device->GetIp() == ip : device->GetMacText() == mac)) {
            found = device;
        }
    }
    if (found == nullptr) {
        err << "kandrel-cli: device " << deviceText << " not found\n";
        return 1;
    }

    TransferJob job;
    job.m_device = *found;
    job.m_pSink = std::make_shared<ConsoleLineSink>(out);
    job.m_strPath = positional[1];
    job.m_nMode = mode;
    return RunTransferJob(job) == 1 ? 0 : 1;
}
