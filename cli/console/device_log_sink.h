#pragma once
// The log of one device's transfer in a run over many devices: each line goes out whole through
// the console board, after the prefix (the device's MAC in brackets, or nothing for a run of
// one device). It keeps the last failure reason and the last status number the device replied.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cli/console/console_board.h"
#include "transfer/line_sink.h"

class CDeviceLogSink : public CLineSink {
public:
    CDeviceLogSink(std::shared_ptr<CConsoleBoard> board, std::string prefix);
    ~CDeviceLogSink() override;

    bool AddLine(const std::string& line) override;
    void NoteFailure(const std::string& reason) override;
    void NoteStatus(int32_t status) override;

    std::string Failure() const;
    std::optional<int32_t> LastStatus() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<CConsoleBoard> m_pBoard;
    std::string m_prefix;
    std::string m_failure;
    std::optional<int32_t> m_lastStatus;
};
