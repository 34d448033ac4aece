/*
 * Supplies what transfer tests run against: recorded log lines, files in a throwaway folder,
 * repeatable payloads, device records and child processes. With a DevsimProcess the order is
 * Start, then Port for the address to connect to, then WaitForEvent or Lines for what the child
 * printed. Its destructor calls Stop, so a test that returns early needs no cleanup of its own.
 */
#include "tests/transfer/transfer_test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "discovery/model/wire_format.h"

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
    // A new folder with a random name; create_directory is false when the name is taken.
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // After 100 taken or failed names m_path stays empty, which the destructor reads as nothing to
    // remove.
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        const std::filesystem::path candidate =
            base / ("kandrel-transfer-" + std::to_string(random()) + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) m_path = candidate;
    }
}

TempDir::~TempDir() {
    // With an error_code a file that cannot be removed does not throw; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The stream buffer iterator skips no white space, so every byte counts; a file that cannot be
    // opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    // The same size and seed give the same bytes, and the odd multiplier gives different seeds
    // different start states. Seed 0 starts at state 1, and its first byte is 1015568748 >> 24 =
    // 60. The top byte is taken because the low bits of such a generator repeat after short
    // periods.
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
    // copy writes at most 40 characters and no NUL; the zeroed array ends a shorter text.
    version.copy(reinterpret_cast<char*>(reply + reply_layout::kVersionOffset), 40);
    return CDeviceInfo(ip, reply, reply_layout::kReadEnd);
}

ProgramResult RunProgram(const std::vector<std::string>& argv, std::chrono::seconds timeout) {
    const ProcessResult run = RunProcess(argv, "", timeout);
    return ProgramResult{run.exitCode, run.out, run.err};
}

DevsimProcess::~DevsimProcess() { Stop(); }

bool DevsimProcess::Start(const std::string& configPath, std::string* error) {
    if (!m_child.Start(
            {KANDREL_DEVSIM_PATH, "--config", configPath, "--port", "0", "--duration", "300"})) {
        *error = "kandrel-devsim could not be started";
        return false;
    }
    const std::string ready = WaitForEvent("ready port=", std::chrono::seconds(20));
    if (ready.empty()) {
        *error = "kandrel-devsim did not get ready: " + m_child.Errors();
        return false;
    }
    // 11 is the length of "ready port=", so "ready port=40123" gives 40123. Without digits atoi
    // gives 0, and Start returns false.
    m_port = static_cast<uint16_t>(std::atoi(ready.c_str() + 11));
    return m_port != 0;
}

std::string DevsimProcess::WaitForEvent(const std::string& prefix,
                                        std::chrono::milliseconds timeout) {
    return m_child.WaitForLine(prefix, timeout).value_or("");
}

std::vector<std::string> DevsimProcess::Lines() const {
    std::vector<std::string> lines;
    std::istringstream out(m_child.Output());
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
}

void DevsimProcess::Kill() { m_child.Kill(); }

void DevsimProcess::Stop() { m_child.Stop(); }

}  // namespace transfer_test
