#include "cli/configure_command.h"

#include "cli/cli_options.h"
#include "cli/device_target.h"
#include "cli/list_printer.h"
#include "cli/password_reader.h"
#include "cli/reply_log.h"
#include "cli/scan_runner.h"
#include "discovery/address_text.h"
#include "discovery/discovery_scan.h"
#include "platform/message_box.h"
#include "platform/secret_memory.h"
#include "platform/secret_scope.h"
#include "platform/socket_api.h"

namespace {

constexpr int kStatusWrongPassword = 101;
const char kPrefix[] = "kandrel-cli configure: ";

const char kUsage[] =
    "usage: kandrel-cli configure DEVICE --ip ADDRESS --netmask MASK --gateway ADDRESS\n"
    "                             [--format table|csv|json] [--broadcast ADDRESS] [--port N]\n"
    "                             [--local-port N]\n"
    "Gives the device with this MAC address (02:00:00:00:00:01), or the one device at this IP\n"
    "address, new network settings. The device password is read from standard input, or asked\n"
    "for when that is a terminal.\n"
    "Exit status: 0 when the device answered without \"Wrong Password\", 1 when it did not\n"
    "answer or refused the password, 2 for a usage error or a DEVICE that names more than one\n"
    "device.\n";

// Sends the box texts of the scan ("Wrong Password") to the error stream while it lives.
class ScopedMessageHook {
public:
    explicit ScopedMessageHook(std::ostream& err)
        : m_previous(platform::CMessageBox::SetHook(
              [&err](const std::string& text, platform::MessageIcon) { err << text << "\n"; })) {}
    ~ScopedMessageHook() { platform::CMessageBox::SetHook(m_previous); }
    ScopedMessageHook(const ScopedMessageHook&) = delete;
    ScopedMessageHook& operator=(const ScopedMessageHook&) = delete;

private:
    platform::CMessageBox::Hook m_previous;
};

// What configure asks for, once its arguments are read.
struct ConfigureRequest {
    CDeviceTarget target;
    uint8_t mac[6] = {};  // once known: from DEVICE, or from the scan that found its address
    uint32_t ip = 0;
    uint32_t netmask = 0;
    uint32_t gateway = 0;
    CListPrinter::Format format = CListPrinter::Format::Table;
};

bool AddressOption(const CCliOptions& options, const char* name, uint32_t* address,
                   std::string* error) {
    const auto value = options.Value(name);
    if (!value) {
        *error = std::string(name) + " is required";
        return false;
    }
    if (!platform::ParseIPv4(value->c_str(), address)) {
        *error = std::string(name) + " needs a dotted IPv4 address, not '" + *value + "'";
        return false;
    }
    return true;
}

// Reads the arguments into `request`; false with a one-line reason for a usage error.
bool ReadSettings(const CCliOptions& options, ConfigureRequest* request, std::string* error) {
    if (options.Positional().size() != 1) {
        *error = "needs exactly one DEVICE (a MAC or an IP address)";
        return false;
    }
    if (!request->target.Parse(options.Positional().front(), error)) return false;
    if (!request->target.ByIp()) CCliOptions::ParseMac(request->target.Text(), request->mac);
    if (!CListPrinter::ParseFormat(options.Value("--format").value_or("table"), &request->format)) {
        *error = "--format needs table, csv or json";
        return false;
    }
    return AddressOption(options, "--ip", &request->ip, error) &&
           AddressOption(options, "--netmask", &request->netmask, error) &&
           AddressOption(options, "--gateway", &request->gateway, error);
}

// For a DEVICE given by address: a plain scan finds the one device there and its MAC. Returns
// -1 when configure goes on, else the exit status with the reason written.
int FindMacOfAddress(ConfigureRequest* request, std::ostream& err) {
    CDeviceTable table;
    CReplyLog replies;
    std::string error;
    if (!RunBlockingScan(nullptr, table, &error, &replies)) {
        err << kPrefix << error << "\n";
        return 1;
    }
    int row = -1;
    std::vector<std::string> conflicts;
    switch (request->target.Resolve(table, replies, &row, &conflicts)) {
        case CDeviceTarget::Match::NotFound:
            err << kPrefix << "no device answered from " << request->target.Text() << "\n";
            return 1;
        case CDeviceTarget::Match::Ambiguous:
            for (const std::string& line : conflicts) err << "  " << line << "\n";
            err << kPrefix << "refused: " << request->target.Text()
                << " names more than one device (replies listed above)\n";
            return 2;
        case CDeviceTarget::Match::Found:
            break;
    }
    table.Device(row)->GetMac(request->mac);
    return -1;
}

// Reads the password and builds the request's block; false with a one-line reason. Every copy
// of the password but the block's is wiped before it returns.
bool BuildBlock(const ConfigureRequest& request, std::istream& in, bool inIsTerminal,
                std::ostream& err, NetConfigBlock* block, std::string* error) {
    std::string password;
    switch (CPasswordReader::Read(in, inIsTerminal, err, &password)) {
        case CPasswordReader::Result::Unreadable:
            *error = "cannot read the password from standard input";
            return false;
        case CPasswordReader::Result::TooLong:
            *error = "the password line is longer than " +
                     std::to_string(CPasswordReader::kMaxLine) + " characters";
            return false;
        case CPasswordReader::Result::Read:
            break;
    }
    bool built = false;
    if (password.size() > NET_CONFIG_PASSWORD_MAX) {
        *error = "the password has " + std::to_string(password.size()) +
                 " characters; the device takes at most " + std::to_string(NET_CONFIG_PASSWORD_MAX);
    } else {
        // Moved, not copied: the settings wipe the one buffer when they end.
        const CNetSettings settings(request.mac, request.ip, request.netmask, request.gateway, "",
                                    std::move(password));
        built = CDiscoveryScan::BuildSettingsBlock(settings, block);
        if (!built) *error = "the password must not contain a NUL character";
    }
    platform::CSecretMemory::Wipe(password);
    return built;
}

// Reads the password, sends the request and prints the list. Returns the exit status.
int Configure(ConfigureRequest& request, std::istream& in, bool inIsTerminal, std::ostream& out,
              std::ostream& err) {
    const platform::CSecretScope noCoreDumps;  // while any copy of the password exists
    NetConfigBlock block;
    std::string error;
    if (!BuildBlock(request, in, inIsTerminal, err, &block, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }
    CDeviceTable table;
    CReplyLog replies;
    bool scanned = false;
    {
        ScopedMessageHook hook(err);
        scanned = RunBlockingScan(&block, table, &error, &replies);
    }
    platform::CSecretMemory::Wipe(&block, sizeof block);
    if (!scanned) {
        err << kPrefix << error << "\n";
        return 1;
    }
    CListPrinter::Print(table, request.format, out);
    return ConfigureExitStatus(replies, MacText(request.mac), err);
}

}  // namespace

int RunConfigureCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                        std::ostream& out, std::ostream& err) {
    CCliOptions options({"--ip", "--netmask", "--gateway", "--format"});
    std::string error;
    if (!options.Parse(args, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }
    if (options.Help()) {
        out << kUsage;
        return 0;
    }
    ConfigureRequest request;
    if (!ReadSettings(options, &request, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }
    platform::g_endpoints = options.Endpoints();
    if (request.target.ByIp()) {
        if (const int status = FindMacOfAddress(&request, err); status >= 0) return status;
    }
    return Configure(request, in, inIsTerminal, out, err);
}

int ConfigureExitStatus(const CReplyLog& replies, const std::string& macText, std::ostream& err) {
    // "Wrong Password" has been written already, when the row was added.
    if (replies.AnyStatus(macText, kStatusWrongPassword)) return 1;
    if (replies.From(macText).empty()) {
        err << kPrefix << "no reply from " << macText << "\n";
        return 1;
    }
    if (replies.HasSeveralAddresses(macText)) {
        for (const std::string& line : replies.DescribeAddresses(macText)) {
            err << "  " << line << "\n";
        }
        err << kPrefix << macText << " answered from more than one address (listed above)\n";
        return 2;
    }
    return 0;
}
