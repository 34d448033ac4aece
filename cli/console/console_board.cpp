#include "cli/console/console_board.h"

#include <algorithm>
#include <iostream>

#include "cli/console/progress_text.h"
#include "cli/console/terminal_text.h"
#include "platform/standard_error.h"

CConsoleBoard::CConsoleBoard(std::ostream& out, std::ostream* progress,
                             std::function<Clock::time_point()> now, std::function<int()> columns)
    : m_out(out),
      m_pProgress(progress),
      m_now(std::move(now)),
      m_columns(std::move(columns)),
      m_bEscape(CTerminalText::IsTerminal(out)) {
    if (!m_columns && progress == &std::cerr) m_columns = platform::CStandardError::Columns;
}

CConsoleBoard::~CConsoleBoard() = default;

std::string CConsoleBoard::Erase() const {
    // Back to the first line of the block, then clear from there to the end of the screen. A
    // window made narrower since may have wrapped a drawn line: it takes more rows now.
    if (m_drawn.empty()) return {};
    const int columns = Columns();
    size_t rows = 0;
    for (const size_t length : m_drawn) {
        rows += columns > 0 && length > 0
                    ? (length + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns)
                    : 1;
    }
    return "\r\x1b[" + std::to_string(rows) + "A\x1b[J";
}

std::string CConsoleBoard::Block() {
    const int columns = Columns();
    std::string block;
    m_drawn.clear();
    for (const auto& line : m_lines) {
        const std::string fitted = CProgressText::Cut(line.second, columns);
        block += fitted + "\n";
        m_drawn.push_back(fitted.size());
    }
    return block;
}

void CConsoleBoard::Redraw(const std::string& between) {
    const std::string erase = Erase();
    *m_pProgress << erase << between << Block() << std::flush;
    m_lastDraw = m_now();
    m_bDrawnOnce = true;
}

void CConsoleBoard::WriteLine(const std::string& text) {
    // A log line can carry a device's text ("Firmware Version:").
    const std::string line = m_bEscape ? CTerminalText::Safe(text) : text;
    std::lock_guard lock(m_mutex);
    if (m_pProgress == nullptr || m_drawn.empty()) {
        m_out << line << '\n' << std::flush;
        return;
    }
    *m_pProgress << Erase() << std::flush;
    m_drawn.clear();
    m_out << line << '\n' << std::flush;
    *m_pProgress << Block() << std::flush;
}

void CConsoleBoard::SetProgress(const std::string& key, const std::string& text, bool force) {
    std::lock_guard lock(m_mutex);
    if (m_pProgress == nullptr) return;
    auto found = std::find_if(m_lines.begin(), m_lines.end(),
                              [&](const auto& line) { return line.first == key; });
    const bool added = found == m_lines.end();
    if (added) {
        m_lines.emplace_back(key, text);
    } else {
        found->second = text;
    }
    if (force || added || !m_bDrawnOnce || m_now() - m_lastDraw >= kRedrawInterval) Redraw({});
}

void CConsoleBoard::EndProgress(const std::string& key, const std::string& text) {
    std::lock_guard lock(m_mutex);
    if (m_pProgress == nullptr) return;
    m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(),
                                 [&](const auto& line) { return line.first == key; }),
                  m_lines.end());
    Redraw(CProgressText::Cut(text, Columns()) + "\n");
}
