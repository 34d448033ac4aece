#pragma once
// A line sink that hands every line over a platform::CUiBridge to the thread that owns the log
// window and waits until it has been added there. Once detached (the window has closed) every
// later line is dropped and AddLine returns false at once; the job writing the lines goes on.
// Progress reports take the same bridge without waiting: they are queued behind the lines before
// them, and dropped once detached.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui_bridge.h"
#include "transfer/line_sink.h"
#include "transfer/progress_sink.h"

class CBridgedLineSink : public CLineSink, public CProgressSink {
public:
    // `addLine` runs only on the bridge's UI thread and never after Detach.
    using AddLineFn = std::function<void(const std::string&)>;
    // What the job reports, as the UI thread gets it: bytes `done` of `total`, or with
    // `waiting` set the wait for a status (done and total 0), or with `finished` set the end
    // (`done` 1 when the job succeeded).
    struct Progress {
        int64_t done = 0;
        int64_t total = 0;
        bool waiting = false;
        bool finished = false;
    };
    using ProgressFn = std::function<void(const Progress&)>;

    CBridgedLineSink(std::shared_ptr<platform::CUiBridge> bridge, AddLineFn addLine,
                     ProgressFn progress = nullptr);
    ~CBridgedLineSink() override;

    bool AddLine(const std::string& line) override;
    // CProgressSink; each runs `progress` on the UI thread later, in order.
    void OnBytes(int64_t done, int64_t total) override;
    void OnWaiting() override;
    void OnFinished(bool succeeded) override;
    // Call on the UI thread before the window that `addLine` reaches is destroyed.
    void Detach();
    bool IsDetached() const;

private:
    std::shared_ptr<platform::CUiBridge> m_pBridge;
    AddLineFn m_addLine;
    void PostProgress(const Progress& progress);

    ProgressFn m_progress;
};
