/*
 * Repeats write, which may take only part of the bytes, and moves on by what was taken; a count of
 * zero returns 0 without any call.
 */
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int WriteAll(int fd, const void* data, uint64_t count) {
    if (fd < 0) return EBADF;
    const auto* p = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t put = ::write(fd, p, count);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;
        p += put;
        count -= static_cast<uint64_t>(put);
    }
    return 0;
}

}  // namespace platform
