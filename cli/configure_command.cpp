#include "cli/configure_command.h"

#include "cli/cli_options.h"
#include "cli/list_printer.h"
#include "cli/password_reader.h"
#include "cli/scan_runner.h"
#include "discovery/discovery_scan.h"
#include "platform/message_box.h"
#include "platform/socket_api.h"

namespace {

constexpr int kStatusWrongPassword = 101;
const char kPrefix[] = "kandrel-cli configure: ";

const char kUsage[] =
    "usage: kandrel-cli configure MAC --ip ADDRESS --netmask MASK --gateway ADDRESS\n"
    "                             [--format table|csv|json] [--broadcast ADDRESS] [--port N]\n"
    "                             [--local-port N]\n"
    "Gives the device with this MAC address (02:00:00:00:00:01) new network settings. The\n"
    "device password is read from standard input, or asked for when that is a terminal.\n";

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

// What configure asks for, once its arguments are read.
struct ConfigureRequest {
    uint8_t mac[6] = {};
    uint32_t ip = 0;
    uint32_t netmask = 0;
    uint32_t gateway = 0;
    CListPrinter::Format format = CListPrinter::Format::Table;
};

// Reads the arguments into `request`; false with a one-line reason for a usage error.
bool ReadSettings(const CCliOptions& options, ConfigureRequest* request, std::string* error) {
    if (options.Positional().size() != 1) {
        *error = "needs exactly one MAC address";
        return false;
    }
    if (!CCliOptions::ParseMac(options.Positional().front(), request->mac)) {
        *error = "'" + options.Positional().front() +
                 "' is no MAC address (six hexadecimal pairs such as 02:00:00:00:00:01)";
        return false;
    }
    if (!CListPrinter::ParseFormat(options.Value("--format").value_or("table"), &request->format)) {
        *error = "--format needs table, csv or json";
        return false;
    }
    return AddressOption(options, "--ip", &request->ip, error) &&
           AddressOption(options, "--netmask", &request->netmask, error) &&
           AddressOption(options, "--gateway", &request->gateway, error);
}

// Reads the password and builds the request's block; false with a one-line reason.
bool BuildBlock(const ConfigureRequest& request, std::istream& in, bool inIsTerminal,
                std::ostream& err, NetConfigBlock* block, std::string* error) {
    std::string password;
    if (!CPasswordReader::Read(in, inIsTerminal, err, &password)) {
        *error = "cannot read the password";
        return false;
    }
    if (password.size() > NET_CONFIG_PASSWORD_MAX) {
        *error = "the password has " + std::to_string(password.size()) +
                 " characters; the device takes at most " + std::to_string(NET_CONFIG_PASSWORD_MAX);
        return false;
    }
    const CNetSettings settings(request.mac, request.ip, request.netmask, request.gateway, "",
                                password);
    if (!CDiscoveryScan::BuildSettingsBlock(settings, block)) {
        *error = "the password must not contain a NUL character";
        return false;
    }
    return true;
}

// The exit status from the replies of the device with this MAC.
int Outcome(const CDeviceTable& table, const std::string& macText, std::ostream& err) {
    for (int row = 0; row < table.RowCount(); ++row) {
        if (table.CellText(row, CDeviceTable::kColumnMac) != macText) continue;
        // "Wrong Password" has been written already, when the row was added.
        return table.Device(row)->GetStatus() == kStatusWrongPassword ? 1 : 0;
    }
    err << kPrefix << "no reply from " << macText << "\n";
    return 1;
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
    NetConfigBlock block;
    if (!ReadSettings(options, &request, &error) ||
        !BuildBlock(request, in, inIsTerminal, err, &block, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }

    platform::g_endpoints = options.Endpoints();
    CDeviceTable table;
    {
        ScopedMessageHook hook(err);
        if (!RunBlockingScan(&block, table, &error)) {
            err << kPrefix << error << "\n";
            return 1;
        }
    }
    CListPrinter::Print(table, request.format, out);
    return Outcome(table, CCliOptions::MacText(request.mac), err);
}
