#pragma once
// One transfer's progress as a line of the console board's block: the label (the device's
// MAC), bytes moved of the total, the percentage, the average speed since the first bytes and
// the time left at that speed, then the wait for the device's status; on a narrow terminal the
// total, then the bytes, then the speed are left out so that the line never wraps. The line appears
// with the first report of bytes, and at the end it is left above the block with "done" or
// "failed". A transfer that never moved a byte (no connection) shows no line: its log says why.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cli/console/console_board.h"
#include "transfer/progress_sink.h"

class CTerminalProgress : public CProgressSink {
public:
    CTerminalProgress(std::shared_ptr<CConsoleBoard> board, std::string label);
    ~CTerminalProgress() override;

    void OnBytes(int64_t done, int64_t total) override;
    void OnWaiting() override;
    void OnFinished(bool succeeded) override;

    // The line for `done` of `total` bytes after `seconds`, with `state` at its end when given
    // (else the time left), fitted to `columns` (0: no limit).
    static std::string Line(const std::string& label, int64_t done, int64_t total, double seconds,
                            const std::string& state, int columns = 0);

private:
    double Seconds() const;

    std::mutex m_mutex;
    std::shared_ptr<CConsoleBoard> m_pBoard;
    std::string m_label;
    std::optional<CConsoleBoard::Clock::time_point> m_start;
    CConsoleBoard::Clock::time_point m_last{};
    int64_t m_done = 0;
    int64_t m_total = 0;
};
