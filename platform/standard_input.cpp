#include "platform/standard_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool CStandardInput::IsReadable() {
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) return false;
    struct stat info {};
    return fstat(STDIN_FILENO, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool CStandardInput::IsTerminal() { return isatty(STDIN_FILENO) == 1; }

}  // namespace platform
