#include "cli/configure_command.h"

#include "cli/cli_options.h"
#include "cli/configure_check.h"
#include "cli/configure_route.h"
#include "cli/device_target.h"
#include "cli/list_printer.h"
#include "cli/password_reader.h"
#include "cli/reach_options.h"
#include "cli/reply_log.h"
#include "cli/request_preview.h"
#include "cli/scan_runner.h"
#include "discovery/address_text.h"
#include "discovery/discovery_scan.h"
#include "discovery/settings_check.h"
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
    "                             [--local-port N] [--interface NAME]... [--force] [--dry-run]\n"
    "Gives the device with this MAC address (02:00:00:00:00:01), or the one device at this IP\n"
    "address, new network settings. The device password is read from standard input, or asked\n"
    "for when that is a terminal. A plain scan first finds the device's current address;\n"
    "settings that would cut the device off or clash with another listed device are refused\n"
    "with every reason unless --force is given. On success one line shows the MAC address, the\n"
    "old address and the new one.\n"
    "  --force    send the settings even when the check finds reasons against them\n"
    "  --dry-run  print the request that would be sent (password masked) and send nothing\n"
    "Exit status: 0 when the device answered without \"Wrong Password\", 1 when it did not\n"
    "answer or refused the password, 2 for a usage error, refused settings or a DEVICE that\n"
    "names more than one device.\n";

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
    bool force = false;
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

// For a DEVICE given by address: the one device at that address in a plain scan's list gives
// the MAC. Returns -1 when configure goes on, else the exit status with the reason written.
int ResolveTarget(ConfigureRequest* request, const CDeviceTable& table, const CReplyLog& replies,
                  std::ostream& err) {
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

// A plain scan, then the MAC of a DEVICE given by address. Returns -1 when configure goes on,
// else the exit status with the reason written.
int ScanBefore(ConfigureRequest* request, CDeviceTable& table, std::ostream& err) {
    CReplyLog replies;
    std::string error;
    if (!RunBlockingScan(nullptr, table, &error, &replies)) {
        err << kPrefix << error << "\n";
        return 1;
    }
    return request->target.ByIp() ? ResolveTarget(request, table, replies, err) : -1;
}

// Writes every reason on the error stream; true when the request may go ahead.
bool Allowed(const std::vector<std::string>& reasons, bool force, std::ostream& err) {
    if (force) return true;
    for (const std::string& reason : reasons) err << kPrefix << reason << "\n";
    if (!reasons.empty()) err << kPrefix << "nothing sent; --force sends it anyway\n";
    return reasons.empty();
}

// Reads the password; false with a one-line reason (and nothing kept) when it cannot be used.
bool ReadPassword(std::istream& in, bool inIsTerminal, std::ostream& err, std::string* password,
                  std::string* error) {
    switch (CPasswordReader::Read(in, inIsTerminal, err, password)) {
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
    if (password->size() > NET_CONFIG_PASSWORD_MAX) {
        *error = "the password has " + std::to_string(password->size()) +
                 " characters; the device takes at most " + std::to_string(NET_CONFIG_PASSWORD_MAX);
    } else if (password->find('\0') != std::string::npos) {
        *error = "the password must not contain a NUL character";
    } else {
        return true;
    }
    platform::CSecretMemory::Wipe(*password);
    return false;
}

// The request's block for the settings and this password (checked by ReadPassword). The
// password moves into the settings, which wipe its one buffer when they end.
NetConfigBlock BuildBlock(const ConfigureRequest& request, std::string& password) {
    NetConfigBlock block{};
    const CNetSettings settings(request.mac, request.ip, request.netmask, request.gateway, "",
                                std::move(password));
    CDiscoveryScan::BuildSettingsBlock(settings, &block);
    platform::CSecretMemory::Wipe(password);
    return block;
}

// --dry-run: the request and the checks that need no list; no configure request is sent.
int DryRun(const ConfigureRequest& request, std::string& password, std::ostream& out,
           std::ostream& err) {
    NetConfigBlock block = BuildBlock(request, password);
    out << CRequestPreview::Text(block, platform::g_endpoints);
    platform::CSecretMemory::Wipe(&block, sizeof block);
    const auto reasons = CheckNetSettings(request.ip, request.netmask, request.gateway, {});
    return Allowed(reasons, request.force, err) ? 0 : 2;
}

// Sends the request. On success one line: MAC, old and new address. Returns the exit status.
int Configure(const ConfigureRequest& request, uint32_t oldAddress, std::string& password,
              std::ostream& out, std::ostream& err) {
    NetConfigBlock block = BuildBlock(request, password);
    CDeviceTable table;
    CReplyLog replies;
    std::string error;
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
    const std::string macText = MacText(request.mac);
    const int status = ConfigureExitStatus(replies, macText, err);
    const int row = table.RowOfMac(macText);
    if (status == 0 && row >= 0) {
        out << macText << " " << DottedAddress(oldAddress) << " "
            << DottedAddress(table.Device(row)->GetIp()) << "\n";
    }
    return status;
}

// After the arguments: the password, the plain scan, the checks, then the request.
int Run(ConfigureRequest& request, bool dryRun, std::istream& in, bool inIsTerminal,
        std::ostream& out, std::ostream& err) {
    const platform::CSecretScope noCoreDumps;  // while any copy of the password exists
    std::string password;
    std::string error;
    if (!ReadPassword(in, inIsTerminal, err, &password, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }
    // Wiped on every way out; BuildBlock leaves it empty once used.
    struct Wiper {
        std::string& text;
        ~Wiper() { platform::CSecretMemory::Wipe(text); }
    } wiper{password};
    // The device's current address and the addresses already taken come from a plain scan.
    CDeviceTable before;
    if (!dryRun || request.target.ByIp()) {
        if (const int status = ScanBefore(&request, before, err); status >= 0) return status;
    }
    if (dryRun) return DryRun(request, password, out, err);
    const std::string macText = MacText(request.mac);
    uint32_t oldAddress = 0;
    if (!CConfigureCheck::CurrentAddress(before, macText, &oldAddress)) {
        CListPrinter::Print(before, request.format, out);
        err << kPrefix << "no reply from " << macText << "\n";
        return 1;
    }
    const auto reasons =
        CConfigureCheck::Reasons(before, macText, request.ip, request.netmask, request.gateway);
    if (!Allowed(reasons, request.force, err)) return 2;
    CConfigureRoute::Choose(before, macText);  // leaves by the interface the device answered on
    return Configure(request, oldAddress, password, out, err);
}

}  // namespace

int RunConfigureCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                        std::ostream& out, std::ostream& err) {
    CCliOptions options({"--ip", "--netmask", "--gateway", "--format"}, {"--force", "--dry-run"});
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
    request.force = options.Flag("--force");
    platform::g_endpoints = options.Endpoints();
    CReachOptions::Apply(options, false, &error);  // the interfaces only: cannot fail
    return Run(request, options.Flag("--dry-run"), in, inIsTerminal, out, err);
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
