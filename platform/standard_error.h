#pragma once
// What the process's standard error is, for output meant only for a person at a terminal.
namespace platform {

class CStandardError {
public:
    // True when standard error is a terminal (a console window on Windows).
    static bool IsTerminal();
    // Lets the terminal act on ANSI cursor and erase sequences written to standard error: true
    // when it does (always on POSIX terminals; on Windows once the console accepts them).
    static bool EnableCursorControl();
};

}  // namespace platform
