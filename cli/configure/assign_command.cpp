/*
 * Turns the words of the assign command into a plan and carries it out. CAssignCommand::Run checks
 * the options and fills an AssignForm and AssignFlags; RunForm then builds the plan, reads a
 * script's password, scans the network and checks the replies; Assign prints the plan, checks it
 * against that scan and either stops for a dry run or configures the devices. Failures found
 * before the first scan end with status 2, a failed scan with 1. Nothing is configured until both
 * checks have let the plan through.
 */
#include "cli/configure/assign_command.h"

#include "cli/cli_options.h"
#include "cli/configure/assign_csv_reader.h"
#include "cli/configure/assign_report.h"
#include "cli/configure/configure_check.h"
#include "cli/configure/device_password.h"
#include "cli/configure/request_preview.h"
#include "cli/scan/reach_options.h"
#include "cli/scan/scan_runner.h"
#include "discovery/assign/assign_plan.h"
#include "discovery/assign/assign_run.h"
#include "discovery/assign/spoof_check.h"
#include "platform/endpoints.h"

namespace {

// The same text as CCommand::Prefix makes from the name; the functions below have no command
// object to ask, so a renamed command needs both changed.
const char kPrefix[] = "kandrel-cli assign: ";

// How the devices and their settings are chosen.
struct AssignForm {
    std::vector<std::string> macs;  // --mac, in order
    bool unconfigured = false;
    std::string csvPath;  // --from
    uint32_t firstIp = 0;
    uint32_t netmask = 0;
    uint32_t gateway = 0;
};

// `error` must be empty on entry, since the --from branch takes an empty text as success.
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
    // Tests the option itself, not csvPath: --from with an empty name must end here with its own
    // message, not fall through to the consecutive form.
    if (options.Value("--from")) {
        if (consecutive)
            *error =
                "--from takes no --first-ip, --netmask, --gateway, --mac or "
                "--unconfigured";
        if (form->csvPath.empty()) *error = "--from needs a file name";
        return error->empty();
    }
    // Equal sides mean neither or both were given: with no --mac and no --unconfigured it is true
    // == true, with both it is false == false. Exactly one of them passes.
    if (form->macs.empty() == !form->unconfigured) {
        *error = "needs either --mac MAC (repeatable) or --unconfigured, or --from FILE";
        return false;
    }
    // The chain stops at the first bad address, so `error` holds that one's reason. The gateway
    // alone may be left out.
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
    // JSON results must be alone on `out`, so the plan and the dry run's lines move to `err`.
    std::ostream& planOut = flags.json ? err : out;
    CAssignRun run(plan, before);
    CAssignReport::PrintPlan(run, planOut);
    // The check covers the whole plan before the password prompt and before the first request, so
    // a refusal leaves the devices as they were.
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
    // Leaves before run.Run, so no configure request goes out. The status is 1 when a planned
    // device was missing from the first scan.
    if (flags.dryRun) {
        planOut << CRequestPreview::Destination(platform::g_endpoints) << "password "
                << CRequestPreview::kMaskedPassword << "\n";
        return run.AllFound() ? 0 : 1;
    }
    planOut << "\n";
    CAssignRun::Events events;
    // The log goes to `err` in both formats, which leaves `out` to the results.
    events.line = [&err](const std::string& line) { err << line << "\n"; };
    run.Run(password.Text(), kPrefix, events);
    if (flags.json)
        CAssignReport::PrintResultsJson(run, out);
    else
        CAssignReport::PrintResults(run, out);
    return run.AllTook() ? 0 : 1;
}

int RunForm(const AssignForm& form, const AssignFlags& flags, std::istream& in, bool inIsTerminal,
            std::ostream& out, std::ostream& err) {
    // The plan of --from and --mac is whole before anything goes out.
    CAssignPlan plan;
    std::string error;
    // With --unconfigured the MACs are not known yet and form.macs is empty; that plan is made
    // after the scan.
    const bool planned = !form.csvPath.empty()
                             ? CAssignCsvReader::ReadFile(form.csvPath, &plan, &error)
                             : CAssignPlan::Consecutive(form.macs, form.firstIp, form.netmask,
                                                        form.gateway, &plan, &error);
    // A script's password is read first, as ever; a person is asked once the plan is shown.
    CDevicePassword password;
    // A bad plan is reported without touching `in`, as the || stops there. Both failures share
    // `error` and status 2.
    if (!planned || (!inIsTerminal && !password.Read(in, false, err, &error))) {
        err << kPrefix << error << "\n";
        return 2;
    }
    // One scan serves three steps: it lists the unconfigured devices, gives the plan's check the
    // current state of the network and gathers the replies for the spoof check.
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
    // Stops the whole command if the planned MACs are not allowed. --force is not passed in, so it
    // cannot lift this check, unlike the one in Assign.
    if (!CSpoofCheck::Allows(replies, macs, kPrefix, err)) return 2;
    return Assign(plan, before, password, flags, in, inIsTerminal, out, err);
}

}  // namespace

std::string CAssignCommand::Description() const {
    return "Gives many devices new network settings in one run: consecutive addresses from "
           "--first-ip to the devices named by --mac (in the order given) or to every device "
           "listed as <UNCONFIGURED> (in MAC order), or the settings of a file: the CSV or JSON "
           "that kandrel-cli scan writes, edited (columns found by their header names, other "
           "columns ignored, ip is the new address), or CSV with the header "
           "mac,ip,netmask,gateway (an empty gateway means none). The device password is read "
           "once from standard input and serves every device. A plain scan comes first and the "
           "plan is printed: MAC, old address, new "
           "address, netmask, gateway. Settings that would cut a device off, or an address that "
           "another listed device uses or that is planned twice, are refused with every reason "
           "unless --force is given. On a terminal the password is asked for after the plan and "
           "its check. Then each device is configured in turn and checked by the "
           "scan that follows; a table of MAC, old address, new address and result ends the run.";
}

// The names must match the strings ReadForm and Run look up. An entry with an empty value name is
// a flag and is read with Flag.
std::vector<OptionDecl> CAssignCommand::Options() const {
    return {
        {"--first-ip", "ADDRESS", "the address of the first device; the next ones count up"},
        {"--netmask", "MASK", "the netmask of every device"},
        {"--gateway", "ADDRESS", "the gateway of every device (default none, sent as 0.0.0.0)"},
        {"--mac", "MAC", "a device to configure (repeatable)"},
        {"--unconfigured", "", "every device listed as <UNCONFIGURED>"},
        {"--from", "FILE", "the settings of each device from a CSV or JSON file"},
        {"--force", "", "send the settings even when the check finds reasons against them"},
        {"--dry-run", "", "print the plan and send no configure request"},
        {"-f,--format", "FORMAT",
         "table (the default) or json, for the closing table (the plan and the log then go to "
         "standard error)"},
    };
}

std::string CAssignCommand::Footer() const {
    return "Exit status: 0 when every device took its settings, 1 when any did not (or no "
           "device was\nlisted as <UNCONFIGURED>), 2 for a usage error, an unreadable plan file "
           "or a refused plan\n(also a device whose MAC answered from several addresses: nothing "
           "is sent, even with\n--force).";
}

int RunAssignCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                     std::ostream& out, std::ostream& err) {
    return CAssignCommand().Execute(args, CommandIo{out, err, &in, inIsTerminal});
}

int CAssignCommand::Run(const CCliOptions& options, const CommandIo& io) const {
    std::ostream& out = io.out;
    std::ostream& err = io.err;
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
    // The process-wide endpoints are set before RunForm, since the dry run prints its destination
    // from them.
    platform::g_endpoints = options.Endpoints();
    CReachOptions::Apply(options, false, &error);  // the interfaces only: cannot fail
    // `io.in` is dereferenced, so the caller must set it; CommandIo leaves it null by default.
    return RunForm(form, flags, *io.in, io.inIsTerminal, out, err);
}
