/*
 * Empties the member through Release before closing or handing over the socket, so a moved-from or
 * already closed handle has nothing left to close.
 */
#include "platform/socket_handle.h"

namespace platform {

CSocketHandle& CSocketHandle::operator=(CSocketHandle&& other) noexcept {
    if (this != &other) {
        Close();
        m_socket = other.Release();
    }
    return *this;
}

CSocketHandle::~CSocketHandle() { Close(); }

SOCKET CSocketHandle::Release() {
    SOCKET s = m_socket;
    m_socket = kInvalidSocket;
    return s;
}

int CSocketHandle::Close() {
    if (m_socket == kInvalidSocket) return kSocketError;
    return CloseSocket(Release());
}

}  // namespace platform
