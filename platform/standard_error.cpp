/*
 * Asks the system about standard error afresh on each call and caches nothing, so a stream
 * redirected to a file shows as no terminal with 0 columns.
 */
#include "platform/standard_error.h"

#ifdef _WIN32
#include <windows.h>
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32
bool CStandardError::IsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool CStandardError::EnableCursorControl() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(error, &mode) == 0) return false;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
    // SetConsoleMode replaces the whole mode, so the flag is added to the one just read; a console
    // that does not support it refuses the call.
    return SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int CStandardError::Columns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    // Both edges are inclusive and describe the visible window, not the wider buffer: Left 0 and
    // Right 79 give 80.
    return info.srWindow.Right - info.srWindow.Left + 1;
}
#else
bool CStandardError::IsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool CStandardError::EnableCursorControl() { return IsTerminal(); }

int CStandardError::Columns() {
    // Asked at every redraw, so a resized window (SIGWINCH) is followed without a handler.
    struct winsize size {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}
#endif

}  // namespace platform
