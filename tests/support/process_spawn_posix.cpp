/*
 * Starts a program with fork and exec, its standard streams joined to three pipes, and later
 * signals and reaps it. Start prepares arguments and environment, forks, and keeps this side's
 * pipe ends and the pid. Terminate and Kill only send a signal: WaitExit alone records the end, by
 * reaping the child, so a call to it has to follow them.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "tests/support/process_spawn.h"

namespace {

int Fd(ProcessPipe pipe) { return static_cast<int>(pipe); }

}  // namespace

CProcessSpawn::~CProcessSpawn() {
    // A killed child stays a zombie until WaitExit reaps it, which is given five seconds here.
    if (m_running) {
        Kill();
        WaitExit(std::chrono::seconds(5));
    }
    ClosePipe(&in);
    ClosePipe(&out);
    ClosePipe(&err);
}

bool CProcessSpawn::Start(const std::vector<std::string>& argv, const ProcessSetup& setup) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0) return false;
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return false;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The environment is made before fork: the child of a threaded process may not allocate.
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) variables.emplace_back(*v);
    for (const std::string& variable : setup.environment) {
        // The name keeps its '=', so that "PATH=/x" replaces "PATH=..." but leaves "PATHEXT=..."
        // alone.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        std::erase_if(variables, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        variables.push_back(variable);
    }
    std::vector<char*> envp;
    // These pointers refer into `variables`, which must not change from here until exec.
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies dup2 makes have no close-on-exec flag, so they survive execvpe while the
        // pipes' own descriptors close.
        dup2(inPipe[0], STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (!setup.workingDirectory.empty() && chdir(setup.workingDirectory.c_str()) != 0) {
            _exit(126);
        }
        execvpe(args[0], args.data(), envp.data());
        // A failed exec shows up as exit code 127 from WaitExit, not as false from Start.
        _exit(127);
    }
    // While this process held the child's write ends open, Read would never meet the end of the
    // output.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    in = inPipe[1];
    out = outPipe[0];
    err = errPipe[0];
    if (pid < 0) return false;
    // A child that stops reading its input must not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    m_process = pid;
    m_running = true;
    return true;
}

long CProcessSpawn::Read(ProcessPipe pipe, char* buffer, size_t size) {
    ssize_t got = 0;
    do {
        got = read(Fd(pipe), buffer, size);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? 0 : static_cast<long>(got);
}

bool CProcessSpawn::WriteAll(ProcessPipe pipe, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t put = write(Fd(pipe), data.data() + sent, data.size() - sent);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        sent += static_cast<size_t>(put);
    }
    return true;
}

bool CProcessSpawn::TextEndsLinesWithCr() { return false; }

void CProcessSpawn::ClosePipe(ProcessPipe* pipe) {
    if (*pipe != kNoPipe) close(Fd(*pipe));
    *pipe = kNoPipe;
}

void CProcessSpawn::Terminate() {
    // Until WaitExit has reaped the child its pid cannot be reused, so the signal cannot hit
    // another process.
    if (m_running) kill(static_cast<pid_t>(m_process), SIGTERM);
}

void CProcessSpawn::Kill() {
    if (m_running) kill(static_cast<pid_t>(m_process), SIGKILL);
}

std::optional<int> CProcessSpawn::WaitExit(std::chrono::milliseconds timeout) {
    // A child can be reaped only once, so later calls answer from the stored code.
    if (m_ended) return m_exitCode;
    if (!m_running) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(static_cast<pid_t>(m_process), &status, WNOHANG);
        if (done == static_cast<pid_t>(m_process)) {
            m_running = false;
            m_ended = true;
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return m_exitCode;
        }
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
