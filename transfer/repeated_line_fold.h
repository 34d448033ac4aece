#pragma once
// Folds a run of identical log lines: the first kShown of a run pass, the rest are only counted,
// and one line saying how many more came stands where the run ends. A device that answers a
// status wait with the same reply thousands of times a second thus fills no log, while every
// line that differs still appears in order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CRepeatedLineFold {
public:
    static constexpr uint64_t kShown = 3;

    // The lines to log now for `line`: none while a run is folded; the closing line of a folded
    // run, then `line`, when a different line ends it.
    std::vector<std::string> Take(const std::string& line);
    // The closing line of a run still being folded, once; none otherwise.
    std::optional<std::string> Finish();

    static std::string ClosingLine(uint64_t more);

private:
    std::string m_last;
    uint64_t m_run = 0;  // lines of the current run so far, shown ones included
};
