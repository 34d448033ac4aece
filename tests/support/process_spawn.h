#pragma once
// The system's part of CChildProcess: start a program with three pipes, read and write them,
// end it and learn its exit code. One source for POSIX, one for Windows.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where a child runs: its working folder ("" for the test's own) and variables added to or
// replacing those of the test's environment ("NAME=value").
struct ProcessSetup {
    std::string workingDirectory;
    std::vector<std::string> environment;
};

// A pipe end of the test process: a descriptor on POSIX, a HANDLE on Windows.
using ProcessPipe = std::intptr_t;
inline constexpr ProcessPipe kNoPipe = -1;

class CProcessSpawn {
public:
    CProcessSpawn() = default;
    CProcessSpawn(const CProcessSpawn&) = delete;
    CProcessSpawn& operator=(const CProcessSpawn&) = delete;
    virtual ~CProcessSpawn();

    // Starts the program; the three pipe ends of this side are in the members afterwards.
    bool Start(const std::vector<std::string>& argv, const ProcessSetup& setup);
    // A blocking read: the bytes read, 0 at the end of the output (or on a failure).
    static long Read(ProcessPipe pipe, char* buffer, size_t size);
    static bool WriteAll(ProcessPipe pipe, const std::string& data);
    // True where programs write text with "\r\n" line ends (Windows' text mode).
    static bool TextEndsLinesWithCr();
    static void ClosePipe(ProcessPipe* pipe);
    // Ends the program: politely (SIGTERM where there is one) or at once.
    void Terminate();
    void Kill();
    // The exit code once it ended (-1 when a signal ended it), after waiting at most `timeout`.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout);
    bool Running() const { return m_running; }
    // The pid on POSIX, the process handle on Windows; -1 before Start.
    std::intptr_t Process() const { return m_process; }

    ProcessPipe in = kNoPipe;
    ProcessPipe out = kNoPipe;
    ProcessPipe err = kNoPipe;

private:
    bool m_running = false;
    bool m_ended = false;
    bool m_killed = false;
    int m_exitCode = -1;
    std::intptr_t m_process = -1;  // pid on POSIX, process HANDLE on Windows
};
