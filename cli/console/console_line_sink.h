#pragma once
// A transfer job's log on the console: each line is printed on its own line as soon as the job
// adds it, and the last reason the job noted for a failure is kept for the command's closing
// line on the error stream. On a terminal, lines are escaped (CTerminalText). Given a console
// board, the lines go out through it, so that progress lines on the same terminal do not cut into
// them.
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "cli/console/console_board.h"
#include "transfer/line_sink.h"

class CConsoleLineSink : public CLineSink {
public:
    explicit CConsoleLineSink(std::ostream& out, std::shared_ptr<CConsoleBoard> board = nullptr);
    ~CConsoleLineSink() override;

    bool AddLine(const std::string& line) override;
    void NoteFailure(const std::string& reason) override;
    // The last reason noted; empty when none was.
    std::string Failure() const;

private:
    mutable std::mutex m_mutex;
    std::ostream& m_out;
    std::shared_ptr<CConsoleBoard> m_pBoard;
    std::string m_failure;
    bool m_bEscape = false;  // device texts in a line are escaped on a terminal
};
