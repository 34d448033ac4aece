#pragma once
// Runs the project's programs as black boxes in tests: either to completion with some standard
// input, or in the background while its standard output is read line by line. Every wait is
// bounded; a child still running when its object goes is killed.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;  // -1 when it did not exit normally (killed after the time-out)
    std::string out;
    std::string err;
};

// Runs `argv` with `input` on its standard input and collects both outputs.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                         std::chrono::seconds timeout);

class CChildProcess {
public:
    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    virtual ~CChildProcess();

    bool Start(const std::vector<std::string>& argv);
    // The first output line that begins with `prefix`, or nothing after the time-out.
    std::optional<std::string> WaitForLine(const std::string& prefix,
                                           std::chrono::milliseconds timeout);
    // Everything printed so far (reads what is ready without waiting).
    std::string Output();
    // SIGTERM, then SIGKILL if it does not end within a few seconds.
    void Stop();

private:
    void Drain(int timeoutMs);

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
    size_t m_scanned = 0;  // lines before this offset were already matched against
};
