#pragma once
// The console of a command that logs on standard output while, on a terminal, a block of
// progress lines stands on standard error below the log: one line per running transfer. One
// lock serializes every write, so no line is cut into by another. While the block is shown a
// log line first erases it, goes out on its own line, and the block is drawn again beneath it;
// redraws for progress alone come at most every kRedrawInterval unless forced. Every line of
// the block is cut to the terminal's width, asked again at each drawing, so a resized window
// gets lines that fit it.
#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class CConsoleBoard {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRedrawInterval{200};

    // `progress` null: no block, WriteLine alone. `now` replaces the clock (tests); `columns`
    // gives the terminal's width (0: unlimited); by default that of standard error when the
    // block goes there, else unlimited.
    CConsoleBoard(std::ostream& out, std::ostream* progress,
                  std::function<Clock::time_point()> now = Clock::now,
                  std::function<int()> columns = nullptr);
    ~CConsoleBoard();

    bool ShowsProgress() const { return m_pProgress != nullptr; }
    // The terminal's width now, 0 when unknown or unlimited.
    int Columns() const { return m_columns ? m_columns() : 0; }
    // Writes `line` and a line end to standard output and flushes it; escaped (CTerminalText)
    // when standard output is a terminal.
    void WriteLine(const std::string& line);
    // Sets the block's line for `key` (added at the block's end when new); redrawn now when
    // `force` or the interval has passed since the last drawing.
    void SetProgress(const std::string& key, const std::string& text, bool force);
    // Takes the line of `key` out of the block and leaves `text` above it on standard error,
    // where it stays: the transfer's last state.
    void EndProgress(const std::string& key, const std::string& text);

private:
    std::string Erase() const;
    // The block's text, each line fitted; notes what it draws.
    std::string Block();
    void Redraw(const std::string& between);

    std::mutex m_mutex;
    std::ostream& m_out;
    std::ostream* m_pProgress;
    std::function<Clock::time_point()> m_now;
    std::function<int()> m_columns;
    std::vector<std::pair<std::string, std::string>> m_lines;  // key, text
    std::vector<size_t> m_drawn;  // the length of each block line now on screen
    Clock::time_point m_lastDraw{};
    bool m_bDrawnOnce = false;
    bool m_bEscape = false;  // the lines go to a terminal
};
