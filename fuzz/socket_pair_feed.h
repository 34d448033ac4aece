#pragma once
// A connected stream socket pair for the transfer fuzz targets: the tool's end, and the peer end
// that has already written the device's bytes and shut down its writing, so that every read of
// the tool ends at the input's end instead of waiting.
#include <cstddef>
#include <cstdint>

#include "platform/socket_api.h"

class CSocketPairFeed {
public:
    // `closePeer` closes the peer end completely after writing, so that the tool's sends fail.
    CSocketPairFeed(const uint8_t* data, size_t size, bool closePeer);
    ~CSocketPairFeed();
    CSocketPairFeed(const CSocketPairFeed&) = delete;
    CSocketPairFeed& operator=(const CSocketPairFeed&) = delete;

    bool Ok() const { return m_ok; }
    platform::SOCKET ToolSocket() const { return static_cast<platform::SOCKET>(m_fds[0]); }

private:
    int m_fds[2] = {-1, -1};
    bool m_ok = false;
};
