/*
 * Turns the command line into a BackupRequest and hands it to CBackupRun, which does the work and
 * supplies the exit status. Run checks the job count, format, folder and device names in that
 * order and returns 2 at the first one that does not hold, before a scan or download begins.
 */
#include "cli/transfer/backup_command.h"

#include <charconv>

#include "cli/cli_options.h"
#include "cli/scan/reach_options.h"
#include "cli/transfer/backup_run.h"

namespace {

// Accepts a whole decimal number from 1 up to what an int holds. "4x" leaves a character unread,
// "-1" is below 1, and a number too large for an int is reported by from_chars as an error; all
// three are refused.
bool ParseJobs(const std::string& text, int* jobs) {
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, *jobs);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end && *jobs >= 1;
}

}  // namespace

std::string CBackupCommand::Description() const {
    return "Saves the configuration of every DEVICE (a MAC or an IP address), or of every device "
           "that answers the scan when none is named, into FOLDER: one file per device, named by "
           "its MAC and the day in UTC (02-00-00-00-00-01_2026-12-16.cfg; a second backup that "
           "day replaces it). A table of MAC, address, file and result ends the run.";
}

std::vector<OptionDecl> CBackupCommand::Options() const {
    return {
        {"--jobs", "N", "download from at most N devices at once (default 4)"},
        {"-f,--format", "FORMAT",
         "table (the default) or json, for the closing table (log lines then go to standard "
         "error)"},
        {"--no-progress", "", "no progress lines on a terminal"},
    };
}

std::string CBackupCommand::Footer() const {
    return "Exit status: 0 when every device's configuration was saved, 1 when one was not (or "
           "the\nfolder cannot be written, or no device answered), 2 for a usage error or a "
           "DEVICE that\nnames more than one device.";
}

int RunBackupCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     std::ostream* progress) {
    // The progress stream is set on its own after the two required streams, and may be null for no
    // progress lines.
    CommandIo io{out, err};
    io.progress = progress;
    return CBackupCommand().Execute(args, io);
}

int CBackupCommand::Run(const CCliOptions& options, const CommandIo& io) const {
    constexpr const char* kPrefix = CBackupRun::kPrefix;
    std::ostream& out = io.out;
    std::ostream& err = io.err;
    std::ostream* progress = io.progress;
    BackupRequest request;
    // Without --jobs the request keeps the count it was constructed with.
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
    const std::vector<std::string>& positional = options.Positional();
    if (positional.empty()) {
        err << kPrefix << "needs FOLDER (see kandrel-cli backup --help)\n";
        return 2;
    }
    // The first word is the folder and the rest are devices. No devices leaves the target list
    // empty, which CBackupRun takes as all devices that the scan lists.
    request.folder = positional.front();
    std::string error;
    for (size_t i = 1; i < positional.size(); ++i) {
        CDeviceTarget target;
        // All names are parsed before anything runs, so a mistyped last DEVICE does not leave a
        // half-finished backup behind.
        if (!target.Parse(positional[i], &error)) {
            err << kPrefix << error << "\n";
            return 2;
        }
        request.targets.push_back(target);
    }
    // A null stream is how the run is told to show no progress, so the flag and a missing terminal
    // have the same effect.
    request.progress = options.Flag("--no-progress") ? nullptr : progress;
    // Global settings that the scan inside CBackupRun::Run depends on, so they are applied before
    // it.
    platform::g_endpoints = options.Endpoints();
    CReachOptions::Apply(options, false, &error);  // the interfaces only: cannot fail
    return CBackupRun::Run(request, out, err);
}
