#pragma once
// Owns one socket and closes it when destroyed; Release hands it back to the caller.
#include "platform/socket_api.h"

namespace platform {

class CSocketHandle {
public:
    CSocketHandle() = default;
    explicit CSocketHandle(SOCKET s) : m_socket(s) {}
    CSocketHandle(CSocketHandle&& other) noexcept : m_socket(other.Release()) {}
    CSocketHandle& operator=(CSocketHandle&& other) noexcept;
    CSocketHandle(const CSocketHandle&) = delete;
    CSocketHandle& operator=(const CSocketHandle&) = delete;
    ~CSocketHandle();

    SOCKET Get() const { return m_socket; }
    bool IsValid() const { return m_socket != kInvalidSocket; }
    SOCKET Release();
    // Closes the socket now; 0 on success, kSocketError otherwise (also when there is none).
    int Close();

private:
    SOCKET m_socket = kInvalidSocket;
};

}  // namespace platform
