#include "tests/transfer/loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace transfer_test {

LoopbackPeer::LoopbackPeer(Script script) {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(m_listener, 4);
    socklen_t length = sizeof addr;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this, script = std::move(script)] {
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) return;  // nobody came
        int s = accept(m_listener, nullptr, nullptr);
        if (s < 0) return;
        script(s);
        close(s);
    });
}

LoopbackPeer::~LoopbackPeer() {
    Join();
    if (m_listener >= 0) close(m_listener);
}

void LoopbackPeer::Join() {
    if (m_thread.joinable()) m_thread.join();
}

bool LoopbackPeer::ReadExact(int socket, void* buffer, size_t length, int timeoutMs) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < length) {
        pollfd p{socket, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        ssize_t count = recv(socket, bytes + got, length - got, 0);
        if (count <= 0) return false;
        got += static_cast<size_t>(count);
    }
    return true;
}

bool LoopbackPeer::WriteAll(int socket, const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < length) {
        ssize_t count = send(socket, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (count <= 0) return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

std::vector<uint8_t> LoopbackPeer::ReadUntilClose(int socket, int timeoutMs) {
    std::vector<uint8_t> all;
    uint8_t buffer[4096];
    while (true) {
        pollfd p{socket, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) break;
        ssize_t count = recv(socket, buffer, sizeof buffer, 0);
        if (count <= 0) break;
        all.insert(all.end(), buffer, buffer + count);
    }
    return all;
}

}  // namespace transfer_test
