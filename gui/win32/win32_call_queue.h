#pragma once
// Carries calls from worker threads to the Win32 window's UI thread for platform::CUiBridge:
// each call travels as a message posted to a message-only window of the UI thread, which the
// modal dialogs' message loops dispatch like any other. A drain that goes on after its slice
// waits behind the input, painting and timers that came meanwhile.
#include <memory>

#include "platform/ui_bridge.h"

class CWin32CallQueue {
public:
    // A bridge whose calls run on the calling thread's message loop. Call it on the UI thread.
    static std::shared_ptr<platform::CUiBridge> MakeBridge();
};
