#include "tests/transfer/transfer_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "discovery/wire_format.h"

namespace transfer_test {

bool RecordingSink::AddLine(const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back(line);
    return true;
}

std::vector<std::string> RecordingSink::Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kandrel-transfer-XXXXXX");
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) m_path = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

CDeviceInfo MakeDevice(uint32_t ip, const uint8_t (&mac)[6], const std::string& version) {
    uint8_t reply[REPLY_BUFFER_SIZE] = {'M', 'A', 'C', ':'};
    for (int i = 0; i < 6; ++i) reply[reply_layout::kMacOffset + i] = mac[i];
    version.copy(reinterpret_cast<char*>(reply + reply_layout::kVersionOffset), 40);
    return CDeviceInfo(ip, reply, reply_layout::kReadEnd);
}

ProgramResult RunProgram(const std::vector<std::string>& argv, std::chrono::seconds timeout) {
    ProgramResult result;
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && pid > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                fds[i].fd = -1;
                --open;
            } else {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            }
        }
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

DevsimProcess::~DevsimProcess() { Stop(); }

bool DevsimProcess::Start(const std::string& configPath, std::string* error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = "pipe failed";
        return false;
    }
    m_pid = fork();
    if (m_pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execl(KANDREL_DEVSIM_PATH, KANDREL_DEVSIM_PATH, "--config", configPath.c_str(), "--port",
              "0", "--duration", "300", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    m_fd = fds[0];
    if (m_pid < 0) {
        *error = "fork failed";
        return false;
    }
    const std::string ready = WaitForEvent("ready port=", std::chrono::seconds(20));
    if (ready.empty()) {
        *error = "kandrel-devsim did not get ready";
        return false;
    }
    m_port = static_cast<uint16_t>(std::atoi(ready.c_str() + 11));
    return m_port != 0;
}

bool DevsimProcess::ReadLine(std::chrono::steady_clock::time_point deadline, std::string* line) {
    while (true) {
        if (size_t end = m_pending.find('\n'); end != std::string::npos) {
            *line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            m_lines.push_back(*line);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_fd < 0) return false;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0) return false;
        m_pending.append(buffer, static_cast<size_t>(got));
    }
}

std::string DevsimProcess::WaitForEvent(const std::string& prefix,
                                        std::chrono::milliseconds timeout) {
    // Lines already read but not yet matched come first.
    for (; m_consumed < m_lines.size(); ++m_consumed) {
        if (m_lines[m_consumed].rfind(prefix, 0) == 0) return m_lines[m_consumed++];
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string line;
    while (ReadLine(deadline, &line)) {
        m_consumed = m_lines.size();
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
}

void DevsimProcess::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

}  // namespace transfer_test
