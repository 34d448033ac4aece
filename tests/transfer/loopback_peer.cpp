/*
 * Serves a single TCP connection from a background thread. The constructor binds, listens and
 * notes the port before it starts the thread, so a client may connect as soon as the constructor
 * returns. The thread waits up to ten seconds for that client, hands the accepted socket to the
 * script and closes it afterwards. The static helpers repeat partial reads and writes until the
 * whole length is through.
 */
#include "tests/transfer/loopback_peer.h"

namespace transfer_test {

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

// Waits up to `timeoutMs` for the socket to become readable.
bool Readable(platform::SOCKET s, int timeoutMs) {
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000. A time-out and
    // an error both come out as false.
    return platform::WaitReadable(s, timeoutMs / 1000, (timeoutMs % 1000) * 1000L) > 0;
}

}  // namespace

LoopbackPeer::LoopbackPeer(Script script) {
    m_listener = platform::CreateTcpSocket();
    // Port 0 lets the system choose a free port, which is why it is read back below.
    platform::BindIPv4(m_listener, {kLoopback, 0});
    platform::Listen(m_listener, 4);
    m_port = platform::LocalEndpoint(m_listener).port;
    m_thread = std::thread([this, script = std::move(script)] {
        if (!Readable(m_listener, 10000)) return;  // nobody came
        const platform::SOCKET s = platform::Accept(m_listener);
        if (s == platform::kInvalidSocket) return;
        script(s);
        platform::CloseSocket(s);
    });
}

LoopbackPeer::~LoopbackPeer() {
    // The thread uses m_listener through `this`, so it must have ended before the socket is
    // closed.
    Join();
    platform::CloseSocket(m_listener);
}

void LoopbackPeer::Join() {
    if (m_thread.joinable()) m_thread.join();
}

bool LoopbackPeer::ReadExact(platform::SOCKET socket, void* buffer, size_t length, int timeoutMs) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < length) {
        // The time-out starts afresh for each piece. On false the buffer may already hold the
        // first `got` bytes.
        if (!Readable(socket, timeoutMs)) return false;
        const int count =
            platform::ReceiveSome(socket, bytes + got, static_cast<int>(length - got));
        if (count <= 0) return false;
        got += static_cast<size_t>(count);
    }
    return true;
}

bool LoopbackPeer::WriteAll(platform::SOCKET socket, const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < length) {
        const int count = platform::SendSome(socket, bytes + sent, static_cast<int>(length - sent));
        if (count <= 0) return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

std::vector<uint8_t> LoopbackPeer::ReadUntilClose(platform::SOCKET socket, int timeoutMs) {
    std::vector<uint8_t> all;
    uint8_t buffer[4096];
    while (true) {
        if (!Readable(socket, timeoutMs)) break;
        const int count = platform::ReceiveSome(socket, buffer, sizeof buffer);
        if (count <= 0) break;
        all.insert(all.end(), buffer, buffer + count);
    }
    return all;
}

}  // namespace transfer_test
