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

}  // namespace

int RunConfigureCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                        std::ostream& out, std::ostream& err) {
    const char* const prefix = "kandrel-cli configure: ";
    CCliOptions options({"--ip", "--netmask", "--gateway", "--format"});
    std::string error;
    if (!options.Parse(args, &error)) {
        err << prefix << error << "\n";
        return 2;
    }
    if (options.Help()) {
        out << kUsage;
        return 0;
    }
    uint8_t mac[6] = {};
    uint32_t ip = 0;
    uint32_t netmask = 0;
    uint32_t gateway = 0;
    CListPrinter::Format format = CListPrinter::Format::Table;
    if (options.Positional().size() != 1) {
        error = "needs exactly one MAC address";
    } else if (!CCliOptions::ParseMac(options.Positional().front(), mac)) {
        error = "'" + options.Positional().front() +
                "' is no MAC address (six hexadecimal pairs such as 02:00:00:00:00:01)";
    } else if (!CListPrinter::ParseFormat(options.Value("--format").value_or("table"), &format)) {
        error = "--format needs table, csv or json";
    }
    if (error.empty()) {
        (void)(AddressOption(options, "--ip", &ip, &error) &&
               AddressOption(options, "--netmask", &netmask, &error) &&
               AddressOption(options, "--gateway", &gateway, &error));
    }
    if (!error.empty()) {
        err << prefix << error << "\n";
        return 2;
    }

    std::string password;
    if (!CPasswordReader::Read(in, inIsTerminal, err, &password)) {
        err << prefix << "cannot read the password\n";
        return 2;
    }
    NetConfigBlock block;
    const CNetSettings settings(mac, ip, netmask, gateway, "", password);
    if (password.size() > NET_CONFIG_PASSWORD_MAX) {
        err << prefix << "the password has " << password.size()
            << " characters; the device takes at most " << NET_CONFIG_PASSWORD_MAX << "\n";
        return 2;
    }
    if (!CDiscoveryScan::BuildSettingsBlock(settings, &block)) {
        err << prefix << "the password must not contain a NUL character\n";
        return 2;
    }

    platform::g_endpoints = options.Endpoints();
    CDeviceTable table;
    {
        ScopedMessageHook hook(err);
        if (!RunBlockingScan(&block, table, &error)) {
            err << prefix << error << "\n";
            return 1;
        }
    }
    CListPrinter::Print(table, format, out);
    const std::string macText = CCliOptions::MacText(mac);
    for (int row = 0; row < table.RowCount(); ++row) {
        if (table.CellText(row, CDeviceTable::kColumnMac) != macText) continue;
        // "Wrong Password" has been written already, when the row was added.
        return table.Device(row)->GetStatus() == kStatusWrongPassword ? 1 : 0;
    }
    err << prefix << "no reply from " << macText << "\n";
    return 1;
}
