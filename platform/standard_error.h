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
    // The terminal's width in columns now (it changes when the window is resized); 0 when
    // standard error is no terminal or does not say.
    static int Columns();
};

}  // namespace platform
