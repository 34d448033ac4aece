#pragma once
// A line sink that hands every line over a platform::CUiBridge to the thread that owns the log
// window and waits until it has been added there. Once detached (the window has closed) every
// later line is dropped and AddLine returns false at once; the job writing the lines goes on.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui_bridge.h"
#include "transfer/line_sink.h"

class CBridgedLineSink : public CLineSink {
public:
    // `addLine` runs only on the bridge's UI thread and never after Detach.
    using AddLineFn = std::function<void(const std::string&)>;

    CBridgedLineSink(std::shared_ptr<platform::CUiBridge> bridge, AddLineFn addLine);
    ~CBridgedLineSink() override;

    bool AddLine(const std::string& line) override;
    // Call on the UI thread before the window that `addLine` reaches is destroyed.
    void Detach();
    bool IsDetached() const;

private:
    std::shared_ptr<platform::CUiBridge> m_pBridge;
    AddLineFn m_addLine;
};
