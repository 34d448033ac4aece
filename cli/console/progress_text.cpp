#include "cli/console/progress_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

std::string CProgressText::Size(double bytes) {
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(static_cast<int64_t>(bytes)) + " B";
    size_t unit = 0;
    bytes /= 1024;
    while (bytes >= 1024 && unit + 1 < std::size(kUnits)) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
    return text;
}

std::string CProgressText::Duration(double seconds) {
    const auto whole = static_cast<int64_t>(std::ceil(std::max(seconds, 0.0)));
    char text[48];
    if (whole < 60) {
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(whole));
    } else if (whole < 3600) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(whole / 60),
                      static_cast<long long>(whole % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(whole / 3600),
                      static_cast<long long>(whole % 3600 / 60));
    }
    return text;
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
