/*
 * Reads the options of the firmware-upload command and picks one of two paths. A plain DEVICE and
 * FILE go to the single transfer in CTransferCommand; several devices, a version pattern, a dry
 * run or a chosen format fill a FirmwareFleetRequest for CFirmwareFleet. Usage errors return 2
 * before either path starts.
 */
#include "cli/transfer/firmware_upload_command.h"

#include <charconv>

#include "cli/cli_options.h"
#include "cli/scan/reach_options.h"
#include "cli/transfer/firmware_fleet.h"
#include "cli/transfer/transfer_command.h"

namespace {

constexpr const char* kPrefix = CFirmwareFleet::kPrefix;

// Accepts the text only when from_chars reads it to its end: "4" passes, "4x" stops at the x, and
// " 4" or "+4" does not parse at all. A number too large for an int fails through ec. "0" is
// refused after it has been stored, so *jobs counts only when the result is true.
bool ParseJobs(const std::string& text, int* jobs) {
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, *jobs);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end && *jobs >= 1;
}

}  // namespace

std::string CFirmwareUploadCommand::Description() const {
    return "DEVICE is a device's MAC address (02:00:00:00:00:01, any case) or IP address; FILE "
           "the firmware image, read once for every device. With several devices each log line "
           "begins with the device's MAC, and a table of MAC, address, result and last status "
           "ends the run. A DEVICE that does not answer is reported and the others still get "
           "the image; a DEVICE that several devices answer for stops the run before anything "
           "is sent. A device whose kind takes no firmware (the window offers no upload for it) "
           "stops the run too, unless --force is given.";
}

// Run looks these options up by their long names, so a renamed one must change there too. The
// default of 4 in the --jobs text is typed by hand, while the value used comes from
// CFleetJobs::kDefaultAtOnce.
std::vector<OptionDecl> CFirmwareUploadCommand::Options() const {
    return {
        {"--all-version", "PATTERN",
         "every device whose version matches a shell-style pattern: * any text, ? one character, "
         "[...] one of a set, \\ takes the next character literally ('T3300 V2.*'; exact text "
         "when it has none)"},
        {"--jobs", "N", "upload to at most N devices at once (default 4)"},
        {"--force", "", "send also to a device whose kind takes no firmware"},
        {"--no-progress", "", "no progress lines on a terminal"},
        {"--dry-run", "", "scan and list the devices that would get the image; send nothing"},
        {"-f,--format", "FORMAT",
         "table (the default) or json, for the closing table (log lines then go to standard "
         "error)"},
    };
}

std::string CFirmwareUploadCommand::Footer() const {
    return "Exit status: 0 when every device reported that flashing is ready, 1 when one did "
           "not,\n2 for a usage error, a DEVICE that names more than one device or a device "
           "of another kind.";
}

int RunFirmwareUploadCommand(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err, std::ostream* progress) {
    return CFirmwareUploadCommand().Execute(args, CommandIo{out, err, nullptr, false, progress});
}

int CFirmwareUploadCommand::Run(const CCliOptions& options, const CommandIo& io) const {
    std::ostream& err = io.err;
    std::string error;
    FirmwareFleetRequest request;
    // Without --jobs nothing is parsed and the request keeps its default.
    if (const auto jobs = options.Value("--jobs"); jobs && !ParseJobs(*jobs, &request.jobs)) {
        err << kPrefix << "--jobs needs a whole number of at least 1, not '" << *jobs << "'\n";
        return 2;
    }
    // Checked ahead of the choice of path, so a wrong format is refused for a single device too.
    const std::string format = options.Value("--format").value_or("table");
    if (format != "table" && format != "json") {
        err << kPrefix << "--format needs table or json\n";
        return 2;
    }
    request.json = format == "json";
    request.dryRun = options.Flag("--dry-run");
    request.version = options.Value("--all-version");
    const std::vector<std::string>& positional = options.Positional();
    // The presence of --format counts, not its value: even "--format table" sends a single DEVICE
    // and FILE down the fleet path, which prints the closing table.
    const bool fleetOnly = request.dryRun || options.Value("--format");
    if (!request.version && (positional.size() < 2 || (positional.size() == 2 && !fleetOnly))) {
        // One device (or too few arguments, which that path reports) as before.
        return CTransferCommand::RunTransfer(Name(), options, io);
    }
    if (request.version && positional.size() != 1) {
        err << kPrefix << "--all-version takes FILE alone, no DEVICE (see kandrel-cli "
            << "firmware-upload --help)\n";
        return 2;
    }
    // Stops one short of the end, because the last argument is FILE. With --all-version there is
    // exactly one argument, so the loop does not run and the targets stay empty.
    for (size_t i = 0; i + 1 < positional.size(); ++i) {
        CDeviceTarget target;
        if (!target.Parse(positional[i], &error)) {
            err << kPrefix << error << "\n";
            return 2;
        }
        request.targets.push_back(target);
    }
    // Never empty here: a version needs exactly one argument, and without one fewer than two have
    // already gone to RunTransfer.
    request.path = positional.back();
    request.progress = options.Flag("--no-progress") ? nullptr : io.progress;
    request.force = options.Flag("--force");
    // Global state, set before the fleet run starts its scan.
    platform::g_endpoints = options.Endpoints();
    CReachOptions::Apply(options, false, &error);  // the interfaces only: cannot fail
    return CFirmwareFleet::Run(request, io.out, err);
}
