// kandrel-cli: the discovery scan, configure and the transfers for scripts and headless machines.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/configure/assign_command.h"
#include "cli/configure/configure_command.h"
#include "cli/scan/scan_command.h"
#include "cli/scan/watch_command.h"
#include "cli/transfer/backup_command.h"
#include "cli/transfer/firmware_upload_command.h"
#include "cli/transfer/transfer_command.h"
#include "platform/socket_layer.h"
#include "platform/standard_error.h"
#include "platform/standard_input.h"
#include "platform/temp_file_registry.h"
#include "platform/worker_thread.h"
#include "version/kandrel_version.h"

namespace {

const char kUsage[] =
    "usage: kandrel-cli COMMAND [options]\n"
    "commands:\n"
    "  scan             list the devices that answer a discovery request\n"
    "  configure DEVICE give one device a new IP address, netmask and gateway\n"
    "  assign           give many devices consecutive addresses, or those of a CSV file\n"
    "  firmware-upload  send a firmware image to one device or to many at once\n"
    "  config-download  save a device's configuration to a file\n"
    "  config-upload    send a configuration file to a device\n"
    "  backup FOLDER    save the configuration of every device, or of the named ones, to FOLDER\n"
    "  watch            scan again and again and print each change (Ctrl-C ends it)\n"
    "every command takes --broadcast ADDRESS, --port N, --local-port N and --help\n"
    "kandrel-cli --version prints the program's name and version\n";

// A list or log that did not reach standard output (a full disk, a closed pipe) is a failure.
int CheckOutput(int status) {
    std::cout.flush();
    if (std::cout && std::fflush(stdout) == 0) return status;
    std::cerr << "kandrel-cli: cannot write to standard output\n";
    return status == 0 ? 1 : status;
}

// Where transfers show their progress: standard error when it is a terminal that takes cursor
// moves, else nowhere.
std::ostream* ProgressStream() {
    return platform::CStandardError::EnableCursorControl() ? &std::cerr : nullptr;
}

int Dispatch(const std::string& command, const std::vector<std::string>& args) {
    if (command == "scan") return RunScanCommand(args, std::cout, std::cerr, ProgressStream());
    if (command == "configure" || command == "assign") {
        // An input that cannot be read fails the password's read instead of giving "".
        if (!platform::CStandardInput::IsReadable()) std::cin.setstate(std::ios::badbit);
        platform::CStandardInput::Unbuffer();  // the password stays in one wiped buffer
        const bool terminal = platform::CStandardInput::IsTerminal();
        return command == "assign"
                   ? RunAssignCommand(args, std::cin, terminal, std::cout, std::cerr)
                   : RunConfigureCommand(args, std::cin, terminal, std::cout, std::cerr);
    }
    if (command == "firmware-upload") {
        return RunFirmwareUploadCommand(args, std::cout, std::cerr, ProgressStream());
    }
    if (command == "backup") return RunBackupCommand(args, std::cout, std::cerr, ProgressStream());
    if (command == "watch") return RunWatchCommand(args, std::cout, std::cerr);
    if (command == "config-download" || command == "config-upload") {
        return RunTransferCommand(command, args, std::cout, std::cerr, ProgressStream());
    }
    std::cerr << "kandrel-cli: unknown command '" << command << "' (see kandrel-cli --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty()) {
        std::cerr << "kandrel-cli: no command given (see kandrel-cli --help)\n";
        return 2;
    }
    if (all.front() == "--help" || all.front() == "-h" || all.front() == "help") {
        std::cout << kUsage;
        return CheckOutput(0);
    }
    if (all.front() == "--version") {
        std::cout << "kandrel-cli " << kandrel::kVersion << "\n";
        return CheckOutput(0);
    }
    // Ended during a save, the process removes the save's unfinished file first.
    platform::CTempFileRegistry::RemoveOnSignals();
    if (platform::CSocketLayer::Startup() != 1) {
        std::cerr << "kandrel-cli: the socket layer could not be started\n";
        return 1;
    }
    const int status = Dispatch(all.front(), {all.begin() + 1, all.end()});
    // A scan thread that has reported its end may still be returning; let it finish first.
    platform::CWorkerThread::WaitForAll(std::chrono::seconds(5));
    platform::CSocketLayer::Cleanup();
    return CheckOutput(status);
}
