#pragma once
// Carries calls from worker threads to the UI thread for platform::CUiBridge. The calls wait in
// a queue of our own behind a std::mutex and only a bare wake-up event travels through Qt's event
// queue, so every hand-over is ordered by a lock that the thread sanitizer sees as well. The
// UI thread runs the queued calls in slices of a few milliseconds, so a flood of them (a scan of
// thousands of devices) never keeps input, timers and painting waiting.
#include <memory>

#include "platform/ui_bridge.h"

class CUiCallQueue {
public:
    // A bridge whose calls run on the thread that owns the QApplication. Call it on that thread,
    // after the application object exists.
    static std::shared_ptr<platform::CUiBridge> MakeBridge();
};
