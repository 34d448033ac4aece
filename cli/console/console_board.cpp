#include "cli/console/console_board.h"

#include <algorithm>

#include "cli/console/terminal_text.h"

CConsoleBoard::CConsoleBoard(std::ostream& out, std::ostream* progress,
                             std::function<Clock::time_point()> now)
    : m_out(out),
      m_pProgress(progress),
      m_now(std::move(now)),
      m_bEscape(CTerminalText::IsTerminal(out)) {}

CConsoleBoard::~CConsoleBoard() = default;

std::string CConsoleBoard::Erase() const {
    // Back to the first line of the block, then clear from there to the end of the screen.
    if (m_drawn == 0) return {};
    return "\r\x1b[" + std::to_string(m_drawn) + "A\x1b[J";
}

std::string CConsoleBoard::Block() const {
    std::string block;
    for (const auto& line : m_lines) block += line.second + "\n";
    return block;
}

void CConsoleBoard::Redraw(const std::string& between) {
    *m_pProgress << Erase() << between << Block() << std::flush;
    m_drawn = m_lines.size();
    m_lastDraw = m_now();
    m_bDrawnOnce = true;
}

void CConsoleBoard::WriteLine(const std::string& text) {
    // A log line can carry a device's text ("Firmware Version:").
    const std::string line = m_bEscape ? CTerminalText::Safe(text) : text;
    std::lock_guard lock(m_mutex);
    if (m_pProgress == nullptr || m_drawn == 0) {
        m_out << line << '\n' << std::flush;
        return;
    }
    *m_pProgress << Erase() << std::flush;
    m_drawn = 0;
    m_out << line << '\n' << std::flush;
    *m_pProgress << Block() << std::flush;
    m_drawn = m_lines.size();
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
    Redraw(text + "\n");
}
