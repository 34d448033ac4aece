/*
 * Take compares each line with the one before and counts the run; the caller must call Finish
 * after the last line, or the count of a folded run is lost.
 */
#include "transfer/repeated_line_fold.h"

std::string CRepeatedLineFold::ClosingLine(uint64_t more) {
    return "The line above came " + std::to_string(more) +
           (more == 1 ? " more time." : " more times.");
}

std::vector<std::string> CRepeatedLineFold::Take(const std::string& line) {
    if (m_run > 0 && line == m_last) {
        ++m_run;
        // Five equal lines log three; a different sixth then brings "The line above came 2 more
        // times." and itself.
        if (m_run <= kShown) return {line};
        return {};
    }
    std::vector<std::string> lines;
    if (auto closing = Finish()) lines.push_back(std::move(*closing));
    m_last = line;
    m_run = 1;
    lines.push_back(line);
    return lines;
}

std::optional<std::string> CRepeatedLineFold::Finish() {
    const uint64_t run = m_run;
    m_run = 0;
    if (run <= kShown) return std::nullopt;
    return ClosingLine(run - kShown);
}
