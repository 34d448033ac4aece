#include "cli/configure/configure_command.h"

#include "cli/cli_options.h"
#include "cli/configure/configure_check.h"
#include "cli/configure/device_password.h"
#include "cli/configure/request_preview.h"
#include "cli/console/list_printer.h"
#include "cli/scan/reach_options.h"
#include "cli/scan/scan_runner.h"
#include "discovery/assign/configure_scan.h"
#include "discovery/assign/spoof_check.h"
#include "discovery/model/device_target.h"
#include "discovery/model/reply_log.h"
#include "discovery/model/settings_check.h"
#include "discovery/scan/configure_route.h"
#include "discovery/scan/discovery_scan.h"
#include "platform/address_text.h"
#include "platform/secret_memory.h"

namespace {

const char kPrefix[] = "kandrel-cli configure: ";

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

// Reads the arguments into `request`; false with a one-line reason for a usage error.
bool ReadSettings(const CCliOptions& options, ConfigureRequest* request, std::string* error) {
    if (options.Positional().size() != 1) {
        *error = "needs exactly one DEVICE (a MAC or an IP address)";
        return false;
    }
    if (!request->target.Parse(options.Positional().front(), error)) return false;
    if (!request->target.ByIp()) ParseMacText(request->target.Text(), request->mac);
    if (!CListPrinter::ParseFormat(options.Value("--format").value_or("table"), &request->format)) {
        *error = "--format needs table, csv or json";
        return false;
    }
    return options.Address("--ip", true, &request->ip, error) &&
           options.Address("--netmask", true, &request->netmask, error) &&
           options.Address("--gateway", true, &request->gateway, error);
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

// A plain scan, then the MAC of a DEVICE given by address, and the refusal of a MAC that answered
// from several addresses. Returns -1 when configure goes on, else the exit status with the
// reason written.
int ScanBefore(ConfigureRequest* request, CDeviceTable& table, std::ostream& err) {
    CReplyLog replies;
    std::string error;
    if (!RunBlockingScan(nullptr, table, &error, &replies)) {
        err << kPrefix << error << "\n";
        return 1;
    }
    if (request->target.ByIp()) {
        if (const int status = ResolveTarget(request, table, replies, err); status >= 0) {
            return status;
        }
    }
    return CSpoofCheck::Allows(replies, {MacText(request->mac)}, kPrefix, err) ? -1 : 2;
}

// --dry-run: the request and the checks that need no list; no configure request is sent.
int DryRun(const ConfigureRequest& request, const std::string& password, std::ostream& out,
           std::ostream& err) {
    NetConfigBlock block =
        CConfigureScan::Block(request.mac, request.ip, request.netmask, request.gateway, password);
    out << CRequestPreview::Text(block, platform::g_endpoints);
    platform::CSecretMemory::Wipe(&block, sizeof block);
    const auto reasons = CheckNetSettings(request.ip, request.netmask, request.gateway, {});
    return CConfigureCheck::Allowed(reasons, request.force, kPrefix, err) ? 0 : 2;
}

// Sends the request. On success one line: MAC, old and new address. Returns the exit status.
int Configure(const ConfigureRequest& request, uint32_t oldAddress, const std::string& password,
              std::ostream& out, std::ostream& err) {
    CDeviceTable table;
    CReplyLog replies;
    std::string error;
    const auto warn = [&err](const std::string& text) { err << text << "\n"; };
    if (!CConfigureScan::Run(request.mac, request.ip, request.netmask, request.gateway, password,
                             table, replies, warn, &error)) {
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

// What a person sees before the password prompt: the change and the check's verdict.
void ShowPlan(const ConfigureRequest& request, uint32_t oldAddress,
              const std::vector<std::string>& reasons, std::ostream& err) {
    err << MacText(request.mac) << ": " << DottedAddress(oldAddress) << " -> "
        << DottedAddress(request.ip) << ", netmask " << DottedAddress(request.netmask)
        << ", gateway " << DottedAddress(request.gateway) << "\n"
        << CConfigureCheck::Verdict(reasons) << "\n";
}

// After the arguments: the plain scan, the checks, then the request. A script's password is
// read first, as ever; on a terminal it is asked for once the plan and its check are shown (a
// dry run, which masks it anyway, does not ask).
int RunRequest(ConfigureRequest& request, bool dryRun, std::istream& in, bool inIsTerminal,
               std::ostream& out, std::ostream& err) {
    CDevicePassword password;  // wiped on every way out
    std::string error;
    if (!inIsTerminal && !password.Read(in, false, err, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }
    // The device's current address and the addresses already taken come from a plain scan.
    CDeviceTable before;
    if (!dryRun || request.target.ByIp()) {
        if (const int status = ScanBefore(&request, before, err); status >= 0) return status;
    }
    if (dryRun) return DryRun(request, password.Text(), out, err);
    const std::string macText = MacText(request.mac);
    uint32_t oldAddress = 0;
    if (!CConfigureCheck::CurrentAddress(before, macText, &oldAddress)) {
        CListPrinter::Print(before, request.format, out);
        err << kPrefix << "no reply from " << macText << "\n";
        return 1;
    }
    const auto reasons =
        CConfigureCheck::Reasons(before, macText, request.ip, request.netmask, request.gateway);
    if (!CConfigureCheck::Allowed(reasons, request.force, kPrefix, err)) return 2;
    if (inIsTerminal) {
        ShowPlan(request, oldAddress, reasons, err);
        if (!password.Read(in, true, err, &error)) {
            err << kPrefix << error << "\n";
            return 2;
        }
    }
    CConfigureRoute::Choose(before, macText);  // leaves by the interface the device answered on
    return Configure(request, oldAddress, password.Text(), out, err);
}

}  // namespace

std::string CConfigureCommand::Description() const {
    return "Gives the device with this MAC address (02:00:00:00:00:01), or the one device at this "
           "IP address, new network settings. The device password is read from standard input, "
           "or asked for when that is a terminal (after the change and its check are shown). A "
           "plain scan first finds the device's current "
           "address; settings that would cut the device off or clash with another listed device "
           "are refused with every reason unless --force is given. On success one line shows "
           "the MAC address, the old address and the new one.";
}

std::vector<OptionDecl> CConfigureCommand::Options() const {
    return {
        {"--ip", "ADDRESS", "the device's new IP address (required)"},
        {"--netmask", "MASK", "the device's new netmask (required)"},
        {"--gateway", "ADDRESS", "the device's new gateway (required)"},
        {"-f,--format", "FORMAT", "table (the default), csv or json, for the list after it"},
        {"--force", "", "send the settings even when the check finds reasons against them"},
        {"--dry-run", "", "print the request that would be sent (password masked), send nothing"},
    };
}

std::string CConfigureCommand::Footer() const {
    return "Exit status: 0 when the device answered without \"Wrong Password\", 1 when it did "
           "not\nanswer or refused the password, 2 for a usage error, refused settings or a "
           "DEVICE that\nnames more than one device (several MACs at its address, or its MAC at "
           "several\naddresses: refused before anything is sent, also with --force).";
}

int RunConfigureCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                        std::ostream& out, std::ostream& err) {
    return CConfigureCommand().Execute(args, CommandIo{out, err, &in, inIsTerminal});
}

int CConfigureCommand::Run(const CCliOptions& options, const CommandIo& io) const {
    std::ostream& out = io.out;
    std::ostream& err = io.err;
    std::string error;
    ConfigureRequest request;
    if (!ReadSettings(options, &request, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }
    request.force = options.Flag("--force");
    platform::g_endpoints = options.Endpoints();
    CReachOptions::Apply(options, false, &error);  // the interfaces only: cannot fail
    return RunRequest(request, options.Flag("--dry-run"), *io.in, io.inIsTerminal, out, err);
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
