/*
 * Reads the socket's SO_SNDTIMEO as a count of milliseconds and scales it, so 250 gives 250000
 * microseconds.
 */
#include <winsock2.h>

#include "tests/platform/send_timeout_probe.h"

// Windows keeps the bound in milliseconds.
long ReadSendTimeoutMicroseconds(platform::SOCKET s) {
    DWORD ms = 0;
    int length = sizeof ms;
    if (getsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<char*>(&ms), &length) != 0) {
        return -1;
    }
    return static_cast<long>(ms) * 1000;
}
