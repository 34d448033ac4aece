/*
 * Reads the socket's SO_SNDTIMEO as a timeval and joins both parts: 3 s and 5 µs give 3000005.
 */
#include <sys/socket.h>
#include <sys/time.h>

#include "tests/platform/send_timeout_probe.h"

long ReadSendTimeoutMicroseconds(platform::SOCKET s) {
    timeval tv{};
    socklen_t length = sizeof tv;
    if (getsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, &length) != 0) return -1;
    return static_cast<long>(tv.tv_sec) * 1000000 + static_cast<long>(tv.tv_usec);
}
