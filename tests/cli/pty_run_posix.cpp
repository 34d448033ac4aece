/*
 * Runs a program with its standard error, and on request its standard output, attached to a
 * pseudo-terminal, and gathers what it writes until it ends or the time runs out. The forked child
 * rewires its standard streams and executes the program; the parent polls the terminal and a pipe
 * in turn, passing each readable one to the drain helper, which appends to the matching string of
 * the result. If setting up the terminal or the pipe fails, the result is returned as constructed.
 */
#include "tests/cli/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads what `fd` has; false once it is closed.
bool Drain(int fd, std::string* into) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // End of file and a read error are treated alike: both end the stream.
    if (got <= 0) return false;
    into->append(buffer, static_cast<size_t>(got));
    return true;
}

}  // namespace

PtyResult RunOnPty(const std::vector<std::string>& argv, bool outputOnTerminal,
                   std::chrono::seconds timeout) {
    PtyResult result;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    int outPipe[2] = {-1, -1};
    if (slave < 0 || pipe(outPipe) != 0) {
        close(master);
        if (slave >= 0) close(slave);
        return result;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A new session detaches the child from the caller's controlling terminal, so the program
        // cannot reach that one by accident.
        setsid();
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, STDIN_FILENO);
        dup2(outputOnTerminal ? slave : outPipe[1], STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        for (int fd : {master, slave, outPipe[0], outPipe[1], input}) {
            if (fd > STDERR_FILENO) close(fd);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    // This side keeps the terminal's other end open, so that what the program wrote last stays
    // readable after it has exited.
    close(outPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A failed fork counts as already exited with no pipe to read, so the loop stops at the first
    // quiet poll and no exit code is set.
    bool outOpen = child > 0;
    bool exited = child <= 0;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // poll skips a negative descriptor, so a finished pipe no longer wakes the loop.
        pollfd fds[2] = {{master, POLLIN, 0}, {outOpen ? outPipe[0] : -1, POLLIN, 0}};
        const int ready = poll(fds, 2, 100);
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) Drain(master, &result.terminal);
        // A hang-up can arrive without POLLIN, so any event leads to a read; its zero result is
        // what marks the pipe closed.
        if (ready > 0 && fds[1].revents != 0) outOpen = Drain(outPipe[0], &result.out);
        if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
        // Done once the program has ended, its pipe is closed and the terminal has nothing left.
        if (exited && !outOpen && ready == 0) break;
    }
    // The deadline passed first: the child is killed and then reaped so that no zombie stays, and
    // exitCode keeps its initial value.
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else if (child > 0 && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    close(slave);
    close(master);
    close(outPipe[0]);
    return result;
}
