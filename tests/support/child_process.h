#pragma once
// Runs the project's programs as black boxes in tests, on Linux and on Windows: started with
// some standard input, both outputs read by threads of their own while the test reads the lines
// it waits for. Every wait is bounded; a child still running when its object goes is ended.
// Line ends are "\n" whatever the system writes.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process_spawn.h"

struct ProcessResult {
    int exitCode = -1;  // -1 when it did not exit on its own (ended after the time-out)
    std::string out;
    std::string err;
};

// Runs `argv` with `input` on its standard input and collects both outputs.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                         std::chrono::seconds timeout, const ProcessSetup& setup = {});

class CChildProcess {
public:
    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    virtual ~CChildProcess();

    // Starts `argv` (argv[0] a path or a program on the search path) with `input` on its standard
    // input, which is closed afterwards.
    bool Start(const std::vector<std::string>& argv, const std::string& input = {},
               const ProcessSetup& setup = {});
    // The first standard output line, not matched before, that begins with `prefix`, or nothing
    // after the time-out.
    std::optional<std::string> WaitForLine(const std::string& prefix,
                                           std::chrono::milliseconds timeout);
    // Everything printed so far on standard output and on standard error.
    std::string Output() const;
    std::string Errors() const;
    // Waits for the child to end and both outputs to close: its exit code, or nothing after the
    // time-out (it is still running then).
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Ends the child at once (SIGKILL; TerminateProcess on Windows).
    void Kill();
    // Asks the child to end (SIGTERM; on Windows, where there is no such request, it is ended),
    // then ends it if it is still there after a few seconds.
    void Stop();
    // The child's process id on POSIX (its process handle on Windows); -1 before Start.
    std::intptr_t Process() const { return m_spawn.Process(); }

private:
    // What the reader threads fill; shared with them, so that a reader still blocked on an
    // output that something else holds open can be left behind safely.
    struct Outputs {
        std::mutex mutex;
        std::condition_variable changed;
        std::string out;
        std::string err;
        int open = 0;  // outputs not yet closed
    };
    static void Collect(std::shared_ptr<Outputs> outputs, ProcessPipe pipe, bool isErr);
    void EndReaders(std::chrono::milliseconds timeout);

    CProcessSpawn m_spawn;
    std::shared_ptr<Outputs> m_outputs = std::make_shared<Outputs>();
    std::vector<std::thread> m_readers;
    size_t m_scanned = 0;  // output lines before this offset were already matched against
};
