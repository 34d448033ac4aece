/*
 * Writes lines to a stream, flushing each one, and keeps the latest failure reason. One mutex
 * guards both, so lines added from several threads do not mix.
 */
#include "cli/console_line_sink.h"

CConsoleLineSink::CConsoleLineSink(std::ostream& out) : m_out(out) {}

CConsoleLineSink::~CConsoleLineSink() = default;

bool CConsoleLineSink::AddLine(const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_out << line << '\n' << std::flush;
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
