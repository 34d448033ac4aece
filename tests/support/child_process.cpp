/*
 * Runs a program for the tests, feeds its input and gathers what it prints. Start spawns the child
 * and gives each output pipe to a reader thread; the readers append to a shared Outputs under its
 * mutex and signal each change, which WaitForLine and EndReaders wait for. Wait and Stop end the
 * child first and the readers after it, and RunProcess strings all of this together for a single
 * run.
 */
#include "tests/support/child_process.h"

#include <algorithm>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
// Used up to three times in Stop: after Terminate, after Kill and for the readers, so stopping can
// take about 15 seconds.
constexpr auto kStopGrace = std::chrono::seconds(5);

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                         std::chrono::seconds timeout, const ProcessSetup& setup) {
    CChildProcess child;
    ProcessResult result;
    if (!child.Start(argv, input, setup)) return result;
    const std::optional<int> code = child.Wait(timeout);
    // Stopping before the output is copied lets the readers gather what the child printed until
    // its end; the exit code is then -1.
    if (!code) child.Stop();
    result.exitCode = code.value_or(-1);
    result.out = child.Output();
    result.err = child.Errors();
    return result;
}

CChildProcess::~CChildProcess() { Stop(); }

bool CChildProcess::Start(const std::vector<std::string>& argv, const std::string& input,
                          const ProcessSetup& setup) {
    if (!m_spawn.Start(argv, setup)) return false;
    // Set before the readers start, since each takes one off when its pipe ends; 0 means that no
    // more output will come.
    m_outputs->open = 2;
    // Each reader owns its pipe end from here on and closes it when the output ends.
    m_readers.emplace_back(Collect, m_outputs, std::exchange(m_spawn.out, kNoPipe), false);
    m_readers.emplace_back(Collect, m_outputs, std::exchange(m_spawn.err, kNoPipe), true);
    // Small inputs fit the pipe; a child that ended early leaves the rest unwritten.
    if (!input.empty()) CProcessSpawn::WriteAll(m_spawn.in, input);
    // Closing the pipe, even with no input given, lets a child that reads to the end of its input
    // go on.
    CProcessSpawn::ClosePipe(&m_spawn.in);
    return true;
}

// Holds its own shared_ptr because a detached reader can outlive the CChildProcess.
void CChildProcess::Collect(std::shared_ptr<Outputs> outputs, ProcessPipe pipe, bool isErr) {
    char chunk[4096];
    for (;;) {
        // Read blocks until output comes, so it is done without the lock; otherwise nobody could
        // look at the output meanwhile.
        const long got = CProcessSpawn::Read(pipe, chunk, sizeof chunk);
        if (got <= 0) CProcessSpawn::ClosePipe(&pipe);
        std::lock_guard lock(outputs->mutex);
        if (got <= 0) {
            --outputs->open;
            outputs->changed.notify_all();
            return;
        }
        std::string& into = isErr ? outputs->err : outputs->out;
        size_t at = into.size();
        into.append(chunk, static_cast<size_t>(got));
        // Windows programs end their text lines with "\r\n"; the tests read "\n".
        if (CProcessSpawn::TextEndsLinesWithCr()) {
            // Steps back one character, as a pair can be split between chunks: "a\r" followed by
            // "\n" is searched from index 1 and becomes "a\n".
            at = at > 0 ? at - 1 : 0;
            while ((at = into.find("\r\n", at)) != std::string::npos) into.erase(at, 1);
        }
        outputs->changed.notify_all();
    }
}

std::optional<std::string> CChildProcess::WaitForLine(const std::string& prefix,
                                                      std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::unique_lock lock(m_outputs->mutex);
    for (;;) {
        const std::string& out = m_outputs->out;
        size_t end = 0;
        while ((end = out.find('\n', m_scanned)) != std::string::npos) {
            const std::string line = out.substr(m_scanned, end - m_scanned);
            // Lines that do not match are used up too, so a later call looks only at lines after
            // this one. An unfinished line stays until its "\n" arrives.
            m_scanned = end + 1;
            if (line.rfind(prefix, 0) == 0) return line;
        }
        if (m_outputs->open == 0) return std::nullopt;  // nothing more will come
        if (m_outputs->changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            return std::nullopt;
        }
    }
}

std::string CChildProcess::Output() const {
    std::lock_guard lock(m_outputs->mutex);
    return m_outputs->out;
}

std::string CChildProcess::Errors() const {
    std::lock_guard lock(m_outputs->mutex);
    return m_outputs->err;
}

std::optional<int> CChildProcess::Wait(std::chrono::milliseconds timeout) {
    const Clock::time_point started = Clock::now();
    const std::optional<int> code = m_spawn.WaitExit(timeout);
    if (!code) return std::nullopt;
    // The readers get what is left of the timeout: with 5000 ms given and an exit after 4200, that
    // is 800. EndReaders raises a negative rest to 0.
    EndReaders(
        std::chrono::duration_cast<std::chrono::milliseconds>(timeout - (Clock::now() - started)));
    return code;
}

void CChildProcess::EndReaders(std::chrono::milliseconds timeout) {
    bool closed = false;
    {
        std::unique_lock lock(m_outputs->mutex);
        closed = m_outputs->changed.wait_for(lock, std::max(timeout, std::chrono::milliseconds(0)),
                                             [this] { return m_outputs->open == 0; });
    }
    for (std::thread& reader : m_readers) {
        // A reader blocked on an output that another process still holds is left to end alone.
        if (closed) {
            reader.join();
        } else {
            reader.detach();
        }
    }
    // Each thread has been joined or detached by now, as destroying a joinable one would end the
    // process. The empty list also makes a repeated Stop skip this part.
    m_readers.clear();
}

void CChildProcess::Kill() { m_spawn.Kill(); }

void CChildProcess::Stop() {
    if (m_spawn.Running()) {
        m_spawn.Terminate();
        if (!m_spawn.WaitExit(kStopGrace)) {
            m_spawn.Kill();
            m_spawn.WaitExit(kStopGrace);
        }
    }
    if (!m_readers.empty()) EndReaders(kStopGrace);
}
