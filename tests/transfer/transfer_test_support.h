#pragma once
// Shared pieces of the transfer tests: a sink that records the log, a private temporary folder,
// a device record built from reply bytes, and kandrel-devsim run as a child process whose event
// lines the test reads with bounded waits.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "discovery/model/device_info.h"
#include "tests/support/child_process.h"
#include "transfer/line_sink.h"

namespace transfer_test {

class RecordingSink : public CLineSink {
public:
    bool AddLine(const std::string& line) override;
    std::vector<std::string> Lines() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed);

// A record of a device at `ip` (host order) with the given MAC bytes and version text.
CDeviceInfo MakeDevice(uint32_t ip, const uint8_t (&mac)[6], const std::string& version);

// A program run to its end (killed after `timeout`) with both outputs collected.
struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};
ProgramResult RunProgram(const std::vector<std::string>& argv, std::chrono::seconds timeout);

// kandrel-devsim with the given JSON device file, on loopback and an ephemeral port.
class DevsimProcess {
public:
    DevsimProcess() = default;
    ~DevsimProcess();
    // Starts it and waits for its "ready" line; false (with the reason) otherwise.
    bool Start(const std::string& configPath, std::string* error);
    uint16_t Port() const { return m_port; }
    // Waits for an event line beginning with `prefix`; returns it, or "" after `timeout`.
    std::string WaitForEvent(const std::string& prefix, std::chrono::milliseconds timeout);
    // Every line printed so far.
    std::vector<std::string> Lines() const;
    // Ends it at once, as a crash or a pulled plug would (for tests that end it mid-exchange).
    void Kill();
    void Stop();

private:
    CChildProcess m_child;
    uint16_t m_port = 0;
};

}  // namespace transfer_test
