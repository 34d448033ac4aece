/*
 * Runs child programs over pipes with fork and execvp, in two ways. The one-shot call writes the
 * input, reads both outputs side by side until they end or the deadline passes, then collects the
 * exit status. The background object gathers the child's standard output in a growing buffer and
 * gives it out by line or whole. Both use the same start and the same reaping, which kills a child
 * that outlasts its deadline.
 */
#include "tests/cli/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& argv, int in, int out, int err) {
    // The pointer list is built before the fork and ends in a null pointer, as execvp requires.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execvp(args[0], args.data());
        // Reached when execvp failed. _exit leaves alone the exit handlers and unwritten buffers
        // that the child copied from the test program.
        _exit(127);
    }
    return pid;
}

// Waits for the child until the deadline, then kills it; its exit status or -1.
int Reap(pid_t pid, Clock::time_point deadline) {
    // The pid must be positive, because kill and waitpid take -1 to mean more than one process;
    // the callers check this.
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                         std::chrono::seconds timeout) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = Spawn(argv, in[0], out[1], err[1]);
    close(in[0]);
    // The parent gives up its copies of the write ends, or its reads would not see the end of the
    // output once the child is gone.
    close(out[1]);
    close(err[1]);
    // Small inputs fit the pipe, so writing before reading cannot block.
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
        // the child may have ended already; its status tells
    }
    close(in[1]);
    ProcessResult result;
    const Clock::time_point deadline = Clock::now() + timeout;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && Clock::now() < deadline) {
        if (poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[4096];
            const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
            if (got <= 0) {
                close(fds[i].fd);
                // poll passes over negative descriptors, so the other output is still read.
                fds[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? result.out : result.err).append(chunk, static_cast<size_t>(got));
        }
    }
    for (pollfd& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
    }
    // The same deadline covers reading and reaping, so a child that closes its outputs but runs on
    // is killed when it passes.
    result.exitCode = pid > 0 ? Reap(pid, deadline) : -1;
    return result;
}

CChildProcess::~CChildProcess() { Stop(); }

bool CChildProcess::Start(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe(out) != 0) return false;
    const int devNull = open("/dev/null", O_RDONLY);
    m_pid = Spawn(argv, devNull, out[1], STDERR_FILENO);
    close(devNull);
    close(out[1]);
    m_out = out[0];
    // True means that the fork worked. A program that cannot be executed still gives true; its
    // child ends with 127 and its output just ends.
    return m_pid > 0;
}

// Does at most one read. At the end of the output it sets m_out to -1, which tells WaitForLine to
// stop before its time-out.
void CChildProcess::Drain(int timeoutMs) {
    if (m_out < 0) return;
    pollfd fd{m_out, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return;
    char chunk[4096];
    const ssize_t got = read(m_out, chunk, sizeof chunk);
    if (got <= 0) {
        close(m_out);
        m_out = -1;
        return;
    }
    m_buffer.append(chunk, static_cast<size_t>(got));
}

std::optional<std::string> CChildProcess::WaitForLine(const std::string& prefix,
                                                      std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        size_t end = 0;
        while ((end = m_buffer.find('\n', m_scanned)) != std::string::npos) {
            const std::string line = m_buffer.substr(m_scanned, end - m_scanned);
            // Moves past each whole line, matching or not, so a later call does not see it again:
            // wait for lines in the order they are printed. An unfinished line stays until the
            // rest arrives.
            m_scanned = end + 1;
            if (line.rfind(prefix, 0) == 0) return line;
        }
        if (Clock::now() >= deadline || m_out < 0) return std::nullopt;
        Drain(50);
    }
}

std::string CChildProcess::Output() {
    for (size_t before = 0; m_out >= 0 && before != m_buffer.size();) {
        before = m_buffer.size();
        Drain(0);
    }
    return m_buffer;
}

void CChildProcess::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        Reap(m_pid, Clock::now() + std::chrono::seconds(5));
        m_pid = -1;
    }
    if (m_out >= 0) close(m_out);
    m_out = -1;
}
