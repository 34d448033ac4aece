#include "fuzz/socket_pair_feed.h"

#include <sys/socket.h>
#include <unistd.h>

CSocketPairFeed::CSocketPairFeed(const uint8_t* data, size_t size, bool closePeer) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0) return;
    // The inputs are far smaller than the socket buffer, so this write never blocks.
    size_t written = 0;
    while (written < size) {
        const ssize_t n = send(m_fds[1], data + written, size - written, MSG_NOSIGNAL);
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
    shutdown(m_fds[1], SHUT_WR);
    if (closePeer) {
        close(m_fds[1]);
        m_fds[1] = -1;
    }
    m_ok = true;
}

CSocketPairFeed::~CSocketPairFeed() {
    for (int fd : m_fds) {
        if (fd >= 0) close(fd);
    }
}
