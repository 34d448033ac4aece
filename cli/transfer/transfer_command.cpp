#include "cli/transfer/transfer_command.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/cli_options.h"
#include "cli/console/console_line_sink.h"
#include "cli/console/terminal_progress.h"
#include "cli/scan/reach_options.h"
#include "cli/scan/scan_runner.h"
#include "cli/transfer/firmware_fleet.h"
#include "discovery/model/device_table.h"
#include "discovery/model/device_target.h"
#include "discovery/model/reply_log.h"
#include "platform/writable_target.h"
#include "transfer/fleet/image_reader.h"
#include "transfer/transfer_job.h"

namespace {

int ModeOf(const std::string& command) {
    if (command == "firmware-upload") return TRANSFER_FIRMWARE_UPLOAD;
    if (command == "config-download") return TRANSFER_CONFIG_DOWNLOAD;
    if (command == "config-upload") return TRANSFER_CONFIG_UPLOAD;
    return 0;
}

// What one transfer command asks for, once its arguments are read.
struct TransferRequest {
    std::string prefix;  // "kandrel-cli COMMAND: ", for every line on the error stream
    int mode = 0;
    CDeviceTarget target;
    std::string path;
    bool noProgress = false;
};

// Reads the arguments. Returns -1 when the command goes on, else its exit status (2 for a
// usage error, with its line written).
int ReadRequest(const std::string& command, const CCliOptions& options, std::ostream& err,
                TransferRequest* request) {
    std::string error;
    if (options.Positional().size() != 2) {
        err << request->prefix << "needs DEVICE and FILE (see kandrel-cli " << command
            << " --help)\n";
        return 2;
    }
    if (!request->target.Parse(options.Positional()[0], &error)) {
        err << request->prefix << error << "\n";
        return 2;
    }
    request->path = options.Positional()[1];
    request->noProgress = options.Flag("--no-progress");
    platform::g_endpoints = options.Endpoints();
    CReachOptions::Apply(options, false, &error);  // the interfaces only: cannot fail
    return -1;
}

// The local side is checked before any scan: the file to send is read whole into `job`, the
// target of a download must be writable. false with the reason.
bool CheckLocalFile(const TransferRequest& request, TransferJob* job, std::string* error) {
    if (request.mode == TRANSFER_CONFIG_DOWNLOAD)
        return CWritableTarget::Check(request.path, error);
    // Read once here: a FIFO would give nothing to a second open.
    return CImageReader::Read(request.path, &job->m_imageLines, &job->m_pImage, error);
}

// Scans and copies the named device's record into `job`. Returns -1 when the job can run,
// else the exit status with the reason written: 1 when the scan failed or the device did not
// answer, 2 when DEVICE names more than one device (the conflicting rows listed first).
int FindDevice(const TransferRequest& request, std::ostream& err, TransferJob* job) {
    CDeviceTable table;
    CReplyLog replies;
    std::string error;
    if (!RunBlockingScan(nullptr, table, &error, &replies)) {
        err << request.prefix << "scan failed: " << error << "\n";
        return 1;
    }
    int row = -1;
    std::vector<std::string> conflicts;
    switch (request.target.Resolve(table, replies, &row, &conflicts)) {
        case CDeviceTarget::Match::NotFound:
            err << request.prefix << "device " << request.target.Text() << " not found\n";
            return 1;
        case CDeviceTarget::Match::Ambiguous:
            for (const std::string& line : conflicts) err << "  " << line << "\n";
            err << request.prefix << "refused: " << request.target.Text()
                << " names more than one device (replies listed above)\n";
            return 2;
        case CDeviceTarget::Match::Found:
            break;
    }
    job->m_device = *table.Device(row);
    return -1;
}

// The exit status once the job has run, with the closing line on the error stream for a
// failure.
int Outcome(const TransferRequest& request, int jobResult, const CConsoleLineSink& log,
            std::ostream& err) {
    if (jobResult != 1) {
        const std::string reason = log.Failure();
        err << request.prefix << (reason.empty() ? "the transfer failed" : reason) << "\n";
        return 1;
    }
    if (request.mode == TRANSFER_CONFIG_UPLOAD) {
        // The device protocol has no configuration upload: the connection carried nothing.
        err << request.prefix
            << "the device protocol carries no configuration upload; nothing was sent\n";
        return 1;
    }
    return 0;
}

}  // namespace

std::string CTransferCommand::Name() const {
    return m_kind == Kind::ConfigDownload ? "config-download" : "config-upload";
}

std::string CTransferCommand::Summary() const {
    return m_kind == Kind::ConfigDownload ? "save a device's configuration to a file"
                                          : "send a configuration file to a device";
}

std::vector<OptionDecl> CTransferCommand::Options() const {
    return {{"--no-progress", "", "no progress line on a terminal"}};
}

std::string CTransferCommand::Description() const {
    return "DEVICE is the device's MAC address (02:00:00:00:00:01, any case) or IP address; "
           "FILE the file to " +
           std::string(m_kind == Kind::ConfigDownload ? "write" : "send") + ".";
}

std::string CTransferCommand::Footer() const {
    return "Exit status: 0 when the transfer did its job, 1 when it did not, 2 for a usage "
           "error or a\nDEVICE that names more than one device.";
}

int CTransferCommand::Run(const CCliOptions& options, const CommandIo& io) const {
    return RunTransfer(Name(), options, io);
}

int CTransferCommand::RunTransfer(const std::string& command, const CCliOptions& options,
                                  const CommandIo& io) {
    std::ostream& out = io.out;
    std::ostream& err = io.err;
    std::ostream* progress = io.progress;
    TransferRequest request;
    request.prefix = "kandrel-cli " + command + ": ";
    request.mode = ModeOf(command);
    if (request.mode == 0) {
        err << "kandrel-cli: unknown command '" << command << "'\n";
        return 2;
    }
    if (const int status = ReadRequest(command, options, err, &request); status >= 0) {
        return status;
    }
    std::string error;
    TransferJob job;
    if (!CheckLocalFile(request, &job, &error)) {
        err << request.prefix << error << "\n";
        return 1;
    }
    if (const int status = FindDevice(request, err, &job); status >= 0) return status;
    if (request.mode == TRANSFER_FIRMWARE_UPLOAD && !job.m_device->TakesTransfers() &&
        !options.Flag("--force")) {
        err << request.prefix << job.m_device->GetMacText() << CFirmwareFleet::kWrongKind
            << "; --force sends it anyway\n";
        return 2;
    }
    // A configuration upload moves no bytes: it has no progress to show.
    std::shared_ptr<CConsoleBoard> board;
    if (progress != nullptr && !request.noProgress && request.mode != TRANSFER_CONFIG_UPLOAD) {
        board = std::make_shared<CConsoleBoard>(out, progress);
        job.m_pProgress = std::make_shared<CTerminalProgress>(board, job.m_device->GetMacText());
    }
    auto log = std::make_shared<CConsoleLineSink>(out, board);
    job.m_pSink = log;
    job.m_strPath = request.path;
    job.m_nMode = request.mode;
    const int result = RunTransferJob(job);
    if (job.m_pProgress) job.m_pProgress->OnFinished(result == 1);
    return Outcome(request, result, *log, err);
}
