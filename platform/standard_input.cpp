#include "platform/standard_input.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32
// A process started without standard input has no handle; a console, file or pipe is
// readable. Windows does not tell a handle's access rights cheaply, so a handle opened for
// writing only shows as readable here and fails at the first read.
bool CStandardInput::IsReadable() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
    return GetFileType(input) != FILE_TYPE_UNKNOWN;
}

bool CStandardInput::IsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}
#else
bool CStandardInput::IsReadable() {
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) return false;
    struct stat info {};
    return fstat(STDIN_FILENO, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool CStandardInput::IsTerminal() { return isatty(STDIN_FILENO) == 1; }
#endif

void CStandardInput::Unbuffer() { std::setvbuf(stdin, nullptr, _IONBF, 0); }

}  // namespace platform
