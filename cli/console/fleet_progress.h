#pragma once
// The closing line of the progress block in a run over many devices: how many are done of all,
// how many failed, how many run, and the time left at the pace so far. Drawn through the
// console board (nothing without a terminal); left above the block with the last count.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "cli/console/console_board.h"

class CFleetProgress {
public:
    CFleetProgress(std::shared_ptr<CConsoleBoard> board, size_t total);
    ~CFleetProgress();

    void Started();
    void Finished(bool succeeded);
    // Leaves the last count above the block.
    void End();

    // The line for `done` (of which `failed` failed) of `total` with `running` at work after
    // `seconds`, fitted to `columns` (0: no limit).
    static std::string Line(size_t done, size_t failed, size_t running, size_t total,
                            double seconds, int columns);

private:
    void Draw(bool force);

    std::mutex m_mutex;
    std::shared_ptr<CConsoleBoard> m_pBoard;
    size_t m_total;
    size_t m_done = 0;
    size_t m_failed = 0;
    size_t m_running = 0;
    CConsoleBoard::Clock::time_point m_start;
};
