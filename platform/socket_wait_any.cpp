// Waiting on several sockets at once: select on Windows, poll elsewhere (poll has no bound on
// the descriptors' numbers, unlike select).
#include <cerrno>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include "platform/socket_api.h"

namespace platform {

int WaitAnyReadable(const SOCKET* sockets, size_t count, long seconds, long microseconds,
                    bool* ready) {
    if (count == 0) return kSocketError;
#ifdef _WIN32
    // An fd_set holds at most FD_SETSIZE sockets, and Winsock's FD_SET silently skips one that no
    // longer fits.
    if (count > FD_SETSIZE) return kSocketError;
    fd_set set;
    FD_ZERO(&set);
    for (size_t i = 0; i < count; ++i) {
        if (sockets[i] == kInvalidSocket) return kSocketError;
        FD_SET(sockets[i], &set);
    }
    timeval tv{};
    tv.tv_sec = seconds;
    tv.tv_usec = static_cast<decltype(tv.tv_usec)>(microseconds);
    fd_set waiting = set;
    const int result = select(0, &waiting, nullptr, nullptr, &tv);  // no signals interrupt it
    if (result < 0) return kSocketError;
    for (size_t i = 0; i < count; ++i) ready[i] = FD_ISSET(sockets[i], &waiting) != 0;
    return result;
#else
    std::vector<pollfd> waiting(count);
    for (size_t i = 0; i < count; ++i) {
        if (sockets[i] == kInvalidSocket) return kSocketError;
        waiting[i] = pollfd{sockets[i], POLLIN, 0};
    }
    // Microseconds round up so that a short wait does not turn into a poll that returns at once: 0
    // s and 1500 us give (1500 + 999) / 1000 = 2 ms.
    const long long ms = seconds * 1000LL + (microseconds + 999) / 1000;
    int result = 0;
    // A caught signal ends poll with EINTR, which says nothing about the sockets, so the wait
    // starts again with the full ms.
    do {
        result = poll(waiting.data(), waiting.size(), static_cast<int>(ms));
    } while (result < 0 && errno == EINTR);
    if (result < 0) return kSocketError;
    // Tests for any event, as poll reports errors and hang-ups unasked and counts them in result;
    // testing POLLIN alone could return a count with nothing marked.
    for (size_t i = 0; i < count; ++i) ready[i] = waiting[i].revents != 0;
    return result;
#endif
}

}  // namespace platform
