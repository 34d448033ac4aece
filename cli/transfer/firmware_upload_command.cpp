#include "cli/transfer/firmware_upload_command.h"

#include <charconv>

#include "cli/cli_options.h"
#include "cli/scan/reach_options.h"
#include "cli/transfer/firmware_fleet.h"
#include "cli/transfer/transfer_command.h"

namespace {

const char kUsage[] =
    "usage: kandrel-cli firmware-upload DEVICE FILE [options]\n"
    "       kandrel-cli firmware-upload DEVICE DEVICE... FILE [options]\n"
    "       kandrel-cli firmware-upload --all-version PATTERN FILE [options]\n"
    "  DEVICE             a device's MAC address (02:00:00:00:00:01, any case) or IP address\n"
    "  FILE               the firmware image, read once for every device\n"
    "  --all-version PATTERN  every device whose version matches a shell-style pattern:\n"
    "                     * any text, ? one character, [...] one of a set, \\ takes the next\n"
    "                     character literally ('T3300 V2.*'; exact text when it has none)\n"
    "  --jobs N           upload to at most N devices at once (default 4)\n"
    "  --dry-run          scan and list the devices that would get the image; send nothing\n"
    "  --format table|json  the closing table as text or as JSON (log lines then go to\n"
    "                     standard error)\n"
    "  --no-progress      no progress lines on a terminal\n"
    "  --broadcast ADDRESS, --port N, --local-port N, --interface NAME (repeatable)\n"
    "With several devices each log line begins with the device's MAC, and a table of MAC,\n"
    "address, result and last status ends the run. A DEVICE that does not answer is reported\n"
    "and the others still get the image; a DEVICE that several devices answer for stops the\n"
    "run before anything is sent.\n"
    "Exit status: 0 when every device reported that flashing is ready, 1 when one did not,\n"
    "2 for a usage error or a DEVICE that names more than one device.\n";

constexpr const char* kPrefix = CFirmwareFleet::kPrefix;

bool ParseJobs(const std::string& text, int* jobs) {
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, *jobs);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end && *jobs >= 1;
}

// The arguments without --jobs and its value, for the one-device path, which takes no such
// option (nor --dry-run or --format: those go the many-device way).
std::vector<std::string> WithoutJobs(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--jobs") {
            ++i;
            continue;
        }
        if (args[i].rfind("--jobs=", 0) == 0) continue;
        rest.push_back(args[i]);
    }
    return rest;
}

}  // namespace

int RunFirmwareUploadCommand(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err, std::ostream* progress) {
    CCliOptions options({"--all-version", "--jobs", "--format"}, {"--no-progress", "--dry-run"});
    std::string error;
    if (!options.Parse(args, &error)) {
        err << kPrefix << error << "\n";
        return 2;
    }
    if (options.Help()) {
        out << kUsage;
        return 0;
    }
    FirmwareFleetRequest request;
    if (const auto jobs = options.Value("--jobs"); jobs && !ParseJobs(*jobs, &request.jobs)) {
        err << kPrefix << "--jobs needs a whole number of at least 1, not '" << *jobs << "'\n";
        return 2;
    }
    const std::string format = options.Value("--format").value_or("table");
    if (format != "table" && format != "json") {
        err << kPrefix << "--format needs table or json\n";
        return 2;
    }
    request.json = format == "json";
    request.dryRun = options.Flag("--dry-run");
    request.version = options.Value("--all-version");
    const std::vector<std::string>& positional = options.Positional();
    const bool fleetOnly = request.dryRun || options.Value("--format");
    if (!request.version && (positional.size() < 2 || (positional.size() == 2 && !fleetOnly))) {
        // One device (or too few arguments, which that path reports) as before.
        return RunTransferCommand("firmware-upload", WithoutJobs(args), out, err, progress);
    }
    if (request.version && positional.size() != 1) {
        err << kPrefix << "--all-version takes FILE alone, no DEVICE (see kandrel-cli "
            << "firmware-upload --help)\n";
        return 2;
    }
    for (size_t i = 0; i + 1 < positional.size(); ++i) {
        CDeviceTarget target;
        if (!target.Parse(positional[i], &error)) {
            err << kPrefix << error << "\n";
            return 2;
        }
        request.targets.push_back(target);
    }
    request.path = positional.back();
    request.progress = options.Flag("--no-progress") ? nullptr : progress;
    platform::g_endpoints = options.Endpoints();
    CReachOptions::Apply(options, false, &error);  // the interfaces only: cannot fail
    return CFirmwareFleet::Run(request, out, err);
}
