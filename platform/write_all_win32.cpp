/*
 * Feeds _write pieces of at most 1 GiB, so that a piece's size also fits the int it returns; 3 GiB
 * takes at least three calls, more when one is cut short.
 */
#include <io.h>

#include <cerrno>

#include "platform/write_all.h"

namespace platform {

int WriteAll(int fd, const void* data, uint64_t count) {
    if (fd < 0) return EBADF;
    const auto* p = static_cast<const char*>(data);
    constexpr uint64_t kMaxPiece = 1u << 30;  // _write counts in unsigned int
    while (count > 0) {
        const auto piece = static_cast<unsigned>(count < kMaxPiece ? count : kMaxPiece);
        const int put = _write(fd, p, piece);
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;
        p += put;
        count -= static_cast<uint64_t>(put);
    }
    return 0;
}

}  // namespace platform
