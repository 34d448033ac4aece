/*
 * Detects a terminal by a query that only one answers: the console mode on Windows, isatty
 * elsewhere.
 */
#include "platform/standard_output.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32
bool CStandardOutput::IsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}
#else
bool CStandardOutput::IsTerminal() { return isatty(STDOUT_FILENO) == 1; }
#endif

}  // namespace platform
