#include "cli/transfer_command.h"

#include <memory>
#include <mutex>

#include "cli/cli_options.h"
#include "cli/device_target.h"
#include "cli/scan_runner.h"
#include "discovery/device_table.h"
#include "transfer/line_sink.h"
#include "transfer/transfer_job.h"

namespace {

// Prints each log line on its own line as soon as the job adds it.
class ConsoleLineSink : public CLineSink {
public:
    explicit ConsoleLineSink(std::ostream& out) : m_out(out) {}
    bool AddLine(const std::string& line) override {
        std::lock_guard lock(m_mutex);
        m_out << line << '\n' << std::flush;
        return true;
    }

private:
    std::mutex m_mutex;
    std::ostream& m_out;
};

std::string Usage(const std::string& command) {
    return "usage: kandrel-cli " + command +
           " DEVICE FILE [--broadcast ADDRESS] [--port N] [--local-port N]\n"
           "  DEVICE  the device's MAC address (02:00:00:00:00:01, any case) or IP address\n"
           "  FILE    the file to send (firmware-upload, config-upload) or to write "
           "(config-download)\n"
           "Exit status: 0 when the transfer did its job, 1 when it did not, 2 for a usage "
           "error.\n";
}

int ModeOf(const std::string& command) {
    if (command == "firmware-upload") return TRANSFER_FIRMWARE_UPLOAD;
    if (command == "config-download") return TRANSFER_CONFIG_DOWNLOAD;
    if (command == "config-upload") return TRANSFER_CONFIG_UPLOAD;
    return 0;
}

// What one transfer command asks for, once its arguments are read.
struct TransferRequest {
    int mode = 0;
    CDeviceTarget target;
    std::string path;
};

// Reads the arguments. Returns -1 when the command goes on, else its exit status (0 after
// --help, 2 for a usage error, with its line written).
int ReadRequest(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err, TransferRequest* request) {
    const std::string prefix = "kandrel-cli " + command + ": ";
    CCliOptions options({});
    std::string error;
    if (!options.Parse(args, &error)) {
        err << prefix << error << "\n";
        return 2;
    }
    if (options.Help()) {
        out << Usage(command);
        return 0;
    }
    if (options.Positional().size() != 2) {
        err << prefix << "needs DEVICE and FILE (see kandrel-cli " << command << " --help)\n";
        return 2;
    }
    if (!request->target.Parse(options.Positional()[0], &error)) {
        err << prefix << error << "\n";
        return 2;
    }
    request->path = options.Positional()[1];
    platform::g_endpoints = options.Endpoints();
    return -1;
}

// Scans and copies the named device's record into `job`; false with the line written when the
// scan failed or the device did not answer.
bool FindDevice(const std::string& prefix, const CDeviceTarget& target, std::ostream& err,
                TransferJob* job) {
    CDeviceTable table;
    std::string error;
    if (!RunBlockingScan(nullptr, table, &error)) {
        err << prefix << "scan failed: " << error << "\n";
        return false;
    }
    const int row = target.FindRow(table);
    if (row < 0) {
        err << prefix << "device " << target.Text() << " not found\n";
        return false;
    }
    job->m_device = *table.Device(row);
    return true;
}

}  // namespace

int RunTransferCommand(const std::string& command, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err) {
    TransferRequest request;
    request.mode = ModeOf(command);
    if (request.mode == 0) {
        err << "kandrel-cli: unknown command '" << command << "'\n";
        return 2;
    }
    if (const int status = ReadRequest(command, args, out, err, &request); status >= 0) {
        return status;
    }
    TransferJob job;
    if (!FindDevice("kandrel-cli " + command + ": ", request.target, err, &job)) return 1;
    job.m_pSink = std::make_shared<ConsoleLineSink>(out);
    job.m_strPath = request.path;
    job.m_nMode = request.mode;
    return RunTransferJob(job) == 1 ? 0 : 1;
}
