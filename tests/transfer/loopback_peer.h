#pragma once
// A one-connection TCP peer on 127.0.0.1 and an ephemeral port, for exchange-level tests: the
// script runs on its own thread with the accepted socket and may read, write, pause or close.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket_api.h"

namespace transfer_test {

class LoopbackPeer {
public:
    using Script = std::function<void(platform::SOCKET socket)>;

    explicit LoopbackPeer(Script script);
    ~LoopbackPeer();
    uint16_t Port() const { return m_port; }
    // Waits for the script to end (it must end on its own, within its bounded waits).
    void Join();

    // Helpers for scripts: bounded reads (false on time-out or close) and whole writes.
    static bool ReadExact(platform::SOCKET socket, void* buffer, size_t length,
                          int timeoutMs = 5000);
    static bool WriteAll(platform::SOCKET socket, const void* data, size_t length);
    // Reads until the other side closes, at most `timeoutMs`; returns what came.
    static std::vector<uint8_t> ReadUntilClose(platform::SOCKET socket, int timeoutMs = 5000);

private:
    platform::SOCKET m_listener = platform::kInvalidSocket;
    uint16_t m_port = 0;
    std::thread m_thread;
};

}  // namespace transfer_test
