#pragma once
// Texts of the console's progress lines: sizes, times left, and the choice among a line's
// forms (richest first) of the one that fits the terminal's width without wrapping.
#include <string>
#include <vector>

class CProgressText {
public:
    // "512 B", "1.5 KiB", "64.0 MiB", "1.2 GiB".
    static std::string Size(double bytes);
    // "45 s", "2 min 05 s", "1 h 02 min"; whole seconds, rounded up.
    static std::string Duration(double seconds);
    // The first of `forms` shorter than `columns` (the last column stays free, so no terminal
    // wraps the line), else the last form cut to fit; 0 columns: no limit, the first form.
    static std::string Fit(const std::vector<std::string>& forms, int columns);
    // `line` cut to fewer than `columns` characters (0: as it is).
    static std::string Cut(const std::string& line, int columns);
};
