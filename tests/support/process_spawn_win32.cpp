/*
 * Starts a program with CreateProcessA, its standard handles joined to three pipes, and later ends
 * it and fetches its exit code. Start turns the arguments into one quoted command line, makes the
 * pipes under a lock, and keeps this side's ends and the process handle. Kill only requests the
 * end and notes that it did; WaitExit sees the process gone, clears m_running and stores the code
 * for later calls.
 */
#include <windows.h>

#include <cstring>
#include <mutex>

#include "tests/support/process_spawn.h"

namespace {

HANDLE Handle(ProcessPipe pipe) { return reinterpret_cast<HANDLE>(pipe); }
ProcessPipe Pipe(HANDLE handle) { return reinterpret_cast<ProcessPipe>(handle); }

// One argument quoted for the C runtime's command-line parser.
std::string Quote(const std::string& arg) {
    // An empty argument still gets its quotes, since without them it would vanish from the command
    // line.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        // Backslashes are held back until the next character shows whether they must be doubled:
        // in a\"b one stands before the quote, so three are written and then the quote.
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// A pipe whose child end is inheritable and whose parent end is not.
bool MakePipe(HANDLE* read, HANDLE* write, bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(read, write, &inherit, 0)) return false;
    // If the child inherited this side's end of its own input pipe, closing that end here would
    // not give it the end of its input.
    SetHandleInformation(childReads ? *write : *read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// The test's environment block with the setup's variables added or replaced.
std::string EnvironmentBlock(const std::vector<std::string>& overrides) {
    std::vector<std::string> variables;
    char* current = GetEnvironmentStringsA();
    // The block is a run of zero-terminated strings, and an empty string marks its end.
    for (const char* p = current; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) {
        variables.emplace_back(p);
    }
    FreeEnvironmentStringsA(current);
    for (const std::string& variable : overrides) {
        // With the '=' in the name, "PATH=" does not also remove "PATHEXT=...".
        const std::string name = variable.substr(0, variable.find('=') + 1);
        std::erase_if(variables, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        variables.push_back(variable);
    }
    std::string block;
    for (const std::string& variable : variables) block += variable + '\0';
    // Each variable brought its own zero; this further one ends the block.
    return block + '\0';
}

// Inheritable handles exist only while a child is created, one child at a time, so that no
// other child started meanwhile holds a pipe of this one open.
std::mutex g_spawnMutex;

}  // namespace

CProcessSpawn::~CProcessSpawn() {
    if (m_running) {
        Kill();
        WaitExit(std::chrono::seconds(5));
    }
    if (m_process != -1) CloseHandle(reinterpret_cast<HANDLE>(m_process));
    ClosePipe(&in);
    ClosePipe(&out);
    ClosePipe(&err);
}

bool CProcessSpawn::Start(const std::vector<std::string>& argv, const ProcessSetup& setup) {
    std::string commandLine;
    for (const std::string& arg : argv)
        commandLine += (commandLine.empty() ? "" : " ") + Quote(arg);
    // Held until Start returns, so the child's inheritable ends are closed again before another
    // Start makes its own.
    std::lock_guard lock(g_spawnMutex);
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    HANDLE parentIn = nullptr, parentOut = nullptr, parentErr = nullptr;
    if (!MakePipe(&childIn, &parentIn, true)) return false;
    if (!MakePipe(&parentOut, &childOut, false) || !MakePipe(&parentErr, &childErr, false)) {
        return false;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = childErr;
    PROCESS_INFORMATION info{};
    // Left empty without overrides, which passes nullptr below and gives the child the test's
    // environment unchanged.
    std::string environment = setup.environment.empty() ? "" : EnvironmentBlock(setup.environment);
    const BOOL started = CreateProcessA(
        nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
        environment.empty() ? nullptr : environment.data(),
        setup.workingDirectory.empty() ? nullptr : setup.workingDirectory.c_str(), &startup, &info);
    // The child has its own copies by now; a write end left open here would keep Read from ever
    // meeting the end of the output.
    CloseHandle(childIn);
    CloseHandle(childOut);
    CloseHandle(childErr);
    in = Pipe(parentIn);
    // The ends are stored before the result is checked, so the destructor closes them after a
    // failed start as well.
    out = Pipe(parentOut);
    err = Pipe(parentErr);
    if (!started) return false;
    CloseHandle(info.hThread);
    // The handle stays open after the program ends, for WaitExit to read the code; the destructor
    // closes it.
    m_process = reinterpret_cast<std::intptr_t>(info.hProcess);
    m_running = true;
    return true;
}

long CProcessSpawn::Read(ProcessPipe pipe, char* buffer, size_t size) {
    DWORD got = 0;
    // ReadFile fails with a broken pipe once the last write end is closed, so a failure is also
    // the normal end of the output.
    if (!ReadFile(Handle(pipe), buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
    return static_cast<long>(got);
}

bool CProcessSpawn::WriteAll(ProcessPipe pipe, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        DWORD put = 0;
        if (!WriteFile(Handle(pipe), data.data() + sent, static_cast<DWORD>(data.size() - sent),
                       &put, nullptr) ||
            put == 0) {
            return false;
        }
        sent += put;
    }
    return true;
}

bool CProcessSpawn::TextEndsLinesWithCr() { return true; }

void CProcessSpawn::ClosePipe(ProcessPipe* pipe) {
    if (*pipe != kNoPipe) CloseHandle(Handle(*pipe));
    *pipe = kNoPipe;
}

// Windows has no request to end that a console program could catch from here: both end it.
void CProcessSpawn::Terminate() { Kill(); }

void CProcessSpawn::Kill() {
    // The flag is set only if the call succeeded: a program that had already ended by itself keeps
    // its own exit code, while the 1 given here is reported as -1.
    if (m_running && TerminateProcess(reinterpret_cast<HANDLE>(m_process), 1)) m_killed = true;
}

std::optional<int> CProcessSpawn::WaitExit(std::chrono::milliseconds timeout) {
    if (m_ended) return m_exitCode;
    if (!m_running) return std::nullopt;
    const HANDLE process = reinterpret_cast<HANDLE>(m_process);
    if (WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    m_running = false;
    m_ended = true;
    m_exitCode = m_killed ? -1 : static_cast<int>(code);  // as a signal's end on POSIX
    return m_exitCode;
}
