#pragma once
// The one progress line of a range search on a terminal: addresses asked of those to ask this
// round, how many answered, and the time left at the search's rate (the quiet second after the
// last request included). Drawn in place on standard error and erased when the search ends.
#include <functional>
#include <ostream>
#include <string>

#include "discovery/scan/scan_progress.h"

class CScanProgressLine {
public:
    // `terminal` null: nothing is drawn. `columns` gives the terminal's width at each drawing
    // (0: unlimited), so a resized window is followed.
    CScanProgressLine(std::ostream* terminal, int rate, std::function<int()> columns);
    ~CScanProgressLine();

    // Draws the line for `now` when there is something to show.
    void Draw(const CScanProgress::Snapshot& now);
    // Erases the line, if one was drawn.
    void Clear();

    static std::string Text(const CScanProgress::Snapshot& now, int rate, int columns);

private:
    std::ostream* m_pTerminal;
    int m_rate;
    std::function<int()> m_columns;
    bool m_bDrawn = false;
};
