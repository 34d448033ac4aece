#pragma once
// Where a transfer job's log lines go: the transfer dialog's list box, or the console. AddLine
// returns once the line has been added, or false when the line was dropped because the window
// that showed the log has closed.
#include <string>

class CLineSink {
public:
    virtual ~CLineSink() = default;
    virtual bool AddLine(const std::string& line) = 0;
};
