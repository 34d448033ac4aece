#pragma once
// Where a transfer job's log lines go: the transfer dialog's list box, or the console. AddLine
// returns once the line has been added, or false when the line was dropped because the window
// that showed the log has closed.
#include <cstdint>
#include <string>

class CLineSink {
public:
    virtual ~CLineSink() = default;
    virtual bool AddLine(const std::string& line) = 0;
    // Why the job is failing, in a few words ("time-out after 10 s"), for a front end that
    // reports a failure in one line of its own; the log lines stay as they are. The last note
    // before the job ends is the reason. The list box ignores it.
    virtual void NoteFailure(const std::string& reason) { (void)reason; }
    // A status number the device replied during a firmware upload, as it came (each one, in
    // order), for a front end that reports the last one. The list box ignores it.
    virtual void NoteStatus(int32_t status) { (void)status; }
};
