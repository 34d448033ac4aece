#pragma once
// More receive room for a scan than one socket may have. An unprivileged process on Linux gets at
// most net.core.rmem_max of receive buffer per socket (212992 bytes by default), which a burst of
// thousands of replies overflows. Sockets that share one port (SO_REUSEPORT) each have a buffer
// of their own, and the kernel spreads datagrams from different senders over them, so a group of
// them holds several times the cap.
//
// Only one group at a time per user, port and network namespace: the group is guarded by a lock
// (an abstract local socket name), and a scan that does not get it binds a single socket as
// before, so two scans never split one port's replies between them; the second finds the port
// in use.
#include <cstdint>
#include <vector>

#include "platform/socket_api.h"
#include "platform/socket_handle.h"

namespace platform {

class CSharedPortSockets {
public:
    // Most sockets a group has beside the first.
    static constexpr int kExtraMax = 31;

    CSharedPortSockets() = default;
    CSharedPortSockets(const CSharedPortSockets&) = delete;
    CSharedPortSockets& operator=(const CSharedPortSockets&) = delete;
    ~CSharedPortSockets();

    // Whether this system can share a port and count each socket's drops.
    static bool Supported();
    // Takes the lock for `port` (the one `first` will be bound to; 0: any free port) and lets
    // `first`, not yet bound, share its port. False when there is no group here (unsupported,
    // or another group holds the lock); `first` is then unchanged.
    bool Begin(SOCKET first, uint16_t port);
    // After `first` is bound: opens up to `extra` more sockets on its address and port, each
    // asking for `bufferBytes` of receive buffer, with the arrival interface and drop count
    // enabled as on `first`. Returns how many were opened.
    int Open(SOCKET first, int extra, int bufferBytes);
    // The sockets opened beside the first.
    std::vector<SOCKET> Extra() const;
    // Closes the extra sockets and gives the lock back.
    void Close();

private:
    CSocketHandle m_lock;
    std::vector<CSocketHandle> m_extra;
};

}  // namespace platform
