#include "cli/console/console_line_sink.h"

#include <utility>

#include "cli/console/terminal_text.h"

CConsoleLineSink::CConsoleLineSink(std::ostream& out, std::shared_ptr<CConsoleBoard> board)
    : m_out(out), m_pBoard(std::move(board)), m_bEscape(CTerminalText::IsTerminal(out)) {}

CConsoleLineSink::~CConsoleLineSink() = default;

bool CConsoleLineSink::AddLine(const std::string& line) {
    if (m_pBoard) {
        m_pBoard->WriteLine(line);
        return true;
    }
    std::lock_guard lock(m_mutex);
    m_out << (m_bEscape ? CTerminalText::Safe(line) : line) << '\n' << std::flush;
    return true;
}

void CConsoleLineSink::NoteFailure(const std::string& reason) {
    std::lock_guard lock(m_mutex);
    m_failure = reason;
}

std::string CConsoleLineSink::Failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}
