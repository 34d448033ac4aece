// kandrel-cli: the discovery scan, configure and the transfers for scripts and headless machines.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_list.h"
#include "platform/socket_layer.h"
#include "platform/standard_error.h"
#include "platform/standard_input.h"
#include "platform/temp_file_registry.h"
#include "platform/worker_thread.h"
#include "version/kandrel_version.h"

namespace {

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

int Dispatch(const CCommand& command, const std::vector<std::string>& args) {
    CommandIo io{std::cout, std::cerr};
    // An input that cannot be read fails the password's read instead of giving "".
    if (!platform::CStandardInput::IsReadable()) std::cin.setstate(std::ios::badbit);
    platform::CStandardInput::Unbuffer();  // a password stays in one wiped buffer
    io.in = &std::cin;
    io.inIsTerminal = platform::CStandardInput::IsTerminal();
    io.progress = ProgressStream();
    return command.Execute(args, io);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty()) {
        std::cerr << "kandrel-cli: no command given (see kandrel-cli --help)\n";
        return 2;
    }
    if (all.front() == "--help" || all.front() == "-h" || all.front() == "help") {
        std::cout << CCommandList::Usage();
        return CheckOutput(0);
    }
    if (all.front() == "--version" || all.front() == "-V") {
        std::cout << "kandrel-cli " << kandrel::kVersion << "\n";
        return CheckOutput(0);
    }
    const CCommand* command = CCommandList::Find(all.front());
    if (command == nullptr) {
        std::cerr << "kandrel-cli: unknown command '" << all.front()
                  << "' (see kandrel-cli --help)\n";
        return 2;
    }
    // Ended during a save, the process removes the save's unfinished file first.
    platform::CTempFileRegistry::RemoveOnSignals();
    if (platform::CSocketLayer::Startup() != 1) {
        std::cerr << "kandrel-cli: the socket layer could not be started\n";
        return 1;
    }
    const int status = Dispatch(*command, {all.begin() + 1, all.end()});
    // A scan thread that has reported its end may still be returning; let it finish first.
    platform::CWorkerThread::WaitForAll(std::chrono::seconds(5));
    platform::CSocketLayer::Cleanup();
    return CheckOutput(status);
}
