#pragma once
// The application object: starts the socket layer (one message box and no window when that
// fails), runs the main window modally, then lets the process end. The scan still running at
// that point gets a bounded time to notice the closed window before the process goes on.
#include <chrono>

class CDeviceToolApp {
public:
    CDeviceToolApp();
    virtual ~CDeviceToolApp();

    // Runs the whole user interface; always returns false (the process ends afterwards).
    virtual bool InitInstance();

    // Shows the tool's message boxes as QMessageBox on the UI thread, titled with the
    // application name.
    static void InstallMessageBoxHook();

    // How long the end of the process waits for worker threads.
    static constexpr std::chrono::milliseconds kWorkerWait{3000};

protected:
    // Constructs and runs the main window (tests replace it).
    virtual void RunMainWindow();
};
