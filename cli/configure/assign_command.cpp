#include "cli/configure/assign_command.h"

#include "cli/cli_options.h"
#include "cli/configure/assign_csv_reader.h"
#include "cli/configure/assign_plan.h"
#include "cli/configure/assign_run.h"
#include "cli/configure/configure_check.h"
#include "cli/configure/device_password.h"
#include "cli/configure/request_preview.h"
#include "cli/configure/spoof_check.h"
#include "cli/scan/reach_options.h"
#include "cli/scan/scan_runner.h"
#include "platform/endpoints.h"

namespace {

const char kPrefix[] = "kandrel-cli assign: ";

const char kUsage[] =
    "usage: kandrel-cli assign --first-ip ADDRESS --netmask MASK [--gateway ADDRESS]\n"
    "                          (--mac MAC... | --unconfigured) [--force] [--dry-run]\n"
    "       kandrel-cli assign --from FILE [--force] [--dry-run] [--format table|json]\n"
    "                          [--broadcast ADDRESS] [--port N] [--local-port N]\n"
    "                          [--interface NAME]...\n"
    "Gives many devices new network settings in one run: consecutive addresses from --first-ip\n"
    "to the devices named by --mac (in the order given) or to every device listed as\n"
    "<UNCONFIGURED> (in MAC order), or the settings of a file: the CSV or JSON that\n"
    "kandrel-cli scan writes, edited (columns found by their header names, other columns\n"
    "ignored, ip is the new address), or CSV with the header mac,ip,netmask,gateway (an empty\n"
    "gateway means none). The device password is read once from standard input and serves\n"
    "every device. A plain scan comes first and the plan is printed: MAC, old address, new\n"
    "address, netmask, gateway. Settings that would cut a device off, or an address that\n"
    "another listed device uses or that is planned twice, are refused with every reason unless\n"
    "--force is given. On a terminal the password is asked for after the plan and its check.\n"
    "Then each device is configured in turn and checked by the scan that follows; a table of\n"
    "MAC, old address, new address and result ends the run.\n"
    "  --first-ip ADDRESS  the address of the first device; the next ones count up from it\n"
    "  --netmask MASK      the netmask of every device\n"
    "  --gateway ADDRESS   the gateway of every device (default none, sent as 0.0.0.0)\n"
    "  --mac MAC           a device to configure (repeatable)\n"
    "  --unconfigured      every device listed as <UNCONFIGURED>\n"
    "  --from FILE         the settings of each device from a CSV or JSON file\n"
    "  --force             send the settings even when the check finds reasons against them\n"
    "  --dry-run           print the plan and send no configure request\n"
    "  --format table|json the closing table as text or as JSON (the plan and the log then\n"
    "                      go to standard error)\n"
    "Exit status: 0 when every device took its settings, 1 when any did not (or no device was\n"
    "listed as <UNCONFIGURED>), 2 for a usage error, an unreadable plan file or a refused plan\n"
    "(also a device whose MAC answered from several addresses: nothing is sent, even with\n"
    "--force).\n";

// How the devices and their settings are chosen.
struct AssignForm {
    std::vector<std::string> macs;  // --mac, in order
    bool unconfigured = false;
    std::string csvPath;  // --from
    uint32_t firstIp = 0;
    uint32_t netmask = 0;
    uint32_t gateway = 0;
};

bool ReadForm(const CCliOptions& options, AssignForm* form, std::string* error) {
    if (!options.Positional().empty()) {
        *error = "takes no DEVICE argument ('" + options.Positional().front() + "'); use --mac";
        return false;
    }
    form->macs = options.Values("--mac");
    form->unconfigured = options.Flag("--unconfigured");
    form->csvPath = options.Value("--from").value_or("");
    const bool consecutive = options.Value("--first-ip") || options.Value("--netmask") ||
                             options.Value("--gateway") || !form->macs.empty() ||
                             form->unconfigured;
    if (options.Value("--from")) {
        if (consecutive)
            *error =
                "--from takes no --first-ip, --netmask, --gateway, --mac or "
                "--unconfigured";
        if (form->csvPath.empty()) *error = "--from needs a file name";
        return error->empty();
    }
    if (form->macs.empty() == !form->unconfigured) {
        *error = "needs either --mac MAC (repeatable) or --unconfigured, or --from FILE";
        return false;
    }
    return options.Address("--first-ip", true, &form->firstIp, error) &&
           options.Address("--netmask", true, &form->netmask, error) &&
           options.Address("--gateway", false, &form->gateway, error);
}

// How the run goes, besides the devices and their settings.
struct AssignFlags {
    bool force = false;
    bool dryRun = false;
    bool json = false;  // results as JSON on standard output; plan and log on standard error
};

// After the plain scan: the plan, its check, the password (on a terminal only now, once the
// user has seen what it is for), then the run.
int Assign(const CAssignPlan& plan, const CDeviceTable& before, CDevicePassword& password,
           const AssignFlags& flags, std::istream& in, bool inIsTerminal, std::ostream& out,
           std::ostream& err) {
    std::ostream& planOut = flags.json ? err : out;
    CAssignRun run(plan, before);
    run.PrintPlan(planOut);
    const std::vector<std::string> reasons = plan.Reasons(before);
    if (!CConfigureCheck::Allowed(reasons, flags.force, kPrefix, err)) return 2;
    std::string error;
    if (inIsTerminal) {
        err << CConfigureCheck::Verdict(reasons) << "\n";
        // A dry run masks the password anyway: a person is not asked for it.
        if (!flags.dryRun && !password.Read(in, true, err, &error)) {
            err << kPrefix << error << "\n";
            return 2;
        }
    }
    if (flags.dryRun) {
        planOut << CRequestPreview::Destination(platform::g_endpoints) << "password "
                << CRequestPreview::kMaskedPassword << "\n";
        return run.AllFound() ? 0 : 1;
    }
    planOut << "\n";
    run.Run(password.Text(), kPrefix, err);
    if (flags.json)
        run.PrintResultsJson(out);
    else
        run.PrintResults(out);
    return run.AllTook() ? 0 : 1;
}

int Run(const AssignForm& form, const AssignFlags& flags, std::istream& in, bool inIsTerminal,
        std::ostream& out, std::ostream& err) {
    // The plan of --from and --mac is whole before anything goes out.
    CAssignPlan plan;
    std::string error;
    const bool planned = !form.csvPath.empty()
                             ? CAssignCsvReader::ReadFile(form.csvPath, &plan, &error)
                             : CAssignPlan::Consecutive(form.macs, form.firstIp, form.netmask,
                                                        form.gateway, &plan, &error);
    // A script's password is read first, as ever; a person is asked once the plan is shown.
    CDevicePassword password;
    if (!planned || (!inIsTerminal && !password.Read(in, false, err, &error))) {
        err << kPrefix << error << "\n";
        return 2;
    }
    CDeviceTable before;
    CReplyLog replies;
    if (!RunBlockingScan(nullptr, before, &error, &replies)) {
        err << kPrefix << error << "\n";
        return 1;
    }
    if (form.unconfigured) {
        const std::vector<std::string> macs = CAssignPlan::UnconfiguredMacs(before);
        if (macs.empty()) {
            err << kPrefix << "no device is listed as <UNCONFIGURED>\n";
            return 1;
        }
        if (!CAssignPlan::Consecutive(macs, form.firstIp, form.netmask, form.gateway, &plan,
                                      &error)) {
            err << kPrefix << error << "\n";
            return 2;
        }
    }
    std::vector<std::string> macs;
    for (const CAssignPlan::Entry& entry : plan.Entries()) macs.push_back(entry.macText);
    if (!CSpoofCheck::Allows(replies, macs, kPrefix, err)) return 2;
    return Assign(plan, before, password, flags, in, inIsTerminal, out, err);
}

}  // namespace

int RunAssignCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                     std::ostream& out, std::ostream& err) {
    CCliOptions options({"--first-ip", "--netmask", "--gateway", "--mac", "--from", "--format"},
                        {"--unconfigured", "--force", "--dry-run"});
    if (const int status = options.ParseCommand(args, kPrefix, kUsage, out, err); status >= 0) {
        return status;
    }
    std::string error;
    AssignForm form;
    if (!ReadForm(options, &form, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }
    AssignFlags flags;
    const std::string format = options.Value("--format").value_or("table");
    if (format != "table" && format != "json") {
        err << kPrefix << "--format needs table or json\n";
        return 2;
    }
    flags.json = format == "json";
    flags.force = options.Flag("--force");
    flags.dryRun = options.Flag("--dry-run");
    platform::g_endpoints = options.Endpoints();
    CReachOptions::Apply(options, false, &error);  // the interfaces only: cannot fail
    return Run(form, flags, in, inIsTerminal, out, err);
}
