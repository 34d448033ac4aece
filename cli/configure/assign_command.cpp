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
        *error = "needs either --mac MAC (repeatable) or --unconfigured, or --from FILE.csv";
        return false;
    }
    return options.Address("--first-ip", true, &form->firstIp, error) &&
           options.Address("--netmask", true, &form->netmask, error) &&
           options.Address("--gateway", false, &form->gateway, error);
}

// After the password and the plain scan: the plan, its check, then the run.
int Assign(const CAssignPlan& plan, const CDeviceTable& before, const std::string& password,
           bool force, bool dryRun, std::ostream& out, std::ostream& err) {
    CAssignRun run(plan, before);
    run.PrintPlan(out);
    if (!CConfigureCheck::Allowed(plan.Reasons(before), force, kPrefix, err)) return 2;
    if (dryRun) {
        out << CRequestPreview::Destination(platform::g_endpoints) << "password "
            << CRequestPreview::kMaskedPassword << "\n";
        return run.AllFound() ? 0 : 1;
    }
    out << "\n";
    run.Run(password, kPrefix, err);
    run.PrintResults(out);
    return run.AllTook() ? 0 : 1;
}

int RunForm(const AssignForm& form, bool force, bool dryRun, std::istream& in, bool inIsTerminal,
            std::ostream& out, std::ostream& err) {
    // The plan of --from and --mac is whole before anything goes out.
    CAssignPlan plan;
    std::string error;
    const bool planned = !form.csvPath.empty()
                             ? CAssignCsvReader::ReadFile(form.csvPath, &plan, &error)
                             : CAssignPlan::Consecutive(form.macs, form.firstIp, form.netmask,
                                                        form.gateway, &plan, &error);
    CDevicePassword password;
    if (!planned || !password.Read(in, inIsTerminal, err, &error)) {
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
    return Assign(plan, before, password.Text(), force, dryRun, out, err);
}

}  // namespace

std::string CAssignCommand::Description() const {
    return "Gives many devices new network settings in one run: consecutive addresses from "
           "--first-ip to the devices named by --mac (in the order given) or to every device "
           "listed as <UNCONFIGURED> (in MAC order), or the settings of a CSV file with the header "
           "mac,ip,netmask,gateway (an empty gateway means none). The device password is read "
           "once from standard input, or asked for when that is a terminal, and serves every "
           "device. A plain scan comes first and the plan is printed: MAC, old address, new "
           "address, netmask, gateway. Settings that would cut a device off, or an address that "
           "another listed device uses or that is planned twice, are refused with every reason "
           "unless --force is given. Then each device is configured in turn and checked by the "
           "scan that follows; a table of MAC, old address, new address and result ends the run.";
}

std::vector<OptionSpec> CAssignCommand::Options() const {
    return {
        {"--first-ip", "ADDRESS", "the address of the first device; the next ones count up"},
        {"--netmask", "MASK", "the netmask of every device"},
        {"--gateway", "ADDRESS", "the gateway of every device (default none, sent as 0.0.0.0)"},
        {"--mac", "MAC", "a device to configure (repeatable)"},
        {"--unconfigured", "", "every device listed as <UNCONFIGURED>"},
        {"--from", "FILE.csv", "the settings of each device from a CSV file"},
        {"--force", "", "send the settings even when the check finds reasons against them"},
        {"--dry-run", "", "print the plan and send no configure request"},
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
    platform::g_endpoints = options.Endpoints();
    CReachOptions::Apply(options, false, &error);  // the interfaces only: cannot fail
    return RunForm(form, options.Flag("--force"), options.Flag("--dry-run"), *io.in,
                   io.inIsTerminal, out, err);
}
