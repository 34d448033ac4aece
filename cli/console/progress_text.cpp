/*
 * Formats the numbers of progress lines and picks the form of a line that fits the terminal. Fit
 * tries the forms in the order given and falls back to Cut on the last one.
 */
#include "cli/console/progress_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

std::string CProgressText::Size(double bytes) {
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(static_cast<int64_t>(bytes)) + " B";
    size_t unit = 0;
    bytes /= 1024;
    // Stops at the last unit, so larger sizes stay in TiB. 1536 bytes are divided once and give
    // "1.5 KiB".
    while (bytes >= 1024 && unit + 1 < std::size(kUnits)) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
    return text;
}

std::string CProgressText::Duration(double seconds) {
    // Rounds before choosing the form, so 59.5 becomes 60 and reads "1 min 00 s". Negative times
    // count as 0.
    const auto whole = static_cast<int64_t>(std::ceil(std::max(seconds, 0.0)));
    auto twoDigits = [](int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    if (whole < 60) return std::to_string(whole) + " s";
    if (whole < 3600) return std::to_string(whole / 60) + " min " + twoDigits(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + twoDigits(whole % 3600 / 60) + " min";
}

std::string CProgressText::Cut(const std::string& line, int columns) {
    if (columns <= 0 || line.size() < static_cast<size_t>(columns)) return line;
    return line.substr(0, static_cast<size_t>(std::max(columns - 1, 0)));
}

std::string CProgressText::Fit(const std::vector<std::string>& forms, int columns) {
    if (forms.empty()) return {};
    if (columns <= 0) return forms.front();
    for (const std::string& form : forms) {
        if (form.size() < static_cast<size_t>(columns)) return form;
    }
    return Cut(forms.back(), columns);
}
