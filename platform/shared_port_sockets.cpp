/*
 * Builds a group of UDP sockets on one port, guarded by a per-user lock. The order is Begin, then
 * the caller's bind of the first socket, then Open, since port sharing must be set before a bind
 * and Open copies the bound address. Where sharing is not supported, Begin returns false and Open
 * adds nothing.
 */
#include "platform/shared_port_sockets.h"

#include <string>

#if defined(__linux__)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

#include "platform/interface_socket.h"

namespace platform {

namespace {

#if defined(__linux__) && defined(SO_REUSEPORT) && defined(SO_MEMINFO)
constexpr bool kSupported = true;

int AllowSharing(SOCKET s) {
    const int on = 1;
    return setsockopt(s, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0 ? 0 : kSocketError;
}

// Binds an abstract local socket named after the user and the port: the name is free again the
// moment the process ends, however it ends.
SOCKET TakeLock(uint16_t port) {
    const SOCKET s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return kInvalidSocket;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Port 0 gives a name ending in "-0", so groups asking for any free port share one lock.
    const std::string name =
        "kandrel-scan-port-group-" + std::to_string(getuid()) + "-" + std::to_string(port);
    // The leading NUL byte makes the name abstract: no file, gone with the socket.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // Every byte within the length counts in an abstract name, so trailing zeros must stay out.
    // For uid 1000 and port 5000 the text has 33 characters, plus the NUL and the offset of
    // sun_path.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    // The bind is the lock itself: it fails while another socket holds the name.
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(s);
        return kInvalidSocket;
    }
    return s;
}
#else
constexpr bool kSupported = false;

int AllowSharing(SOCKET) { return kSocketError; }

SOCKET TakeLock(uint16_t) { return kInvalidSocket; }
#endif

}  // namespace

CSharedPortSockets::~CSharedPortSockets() { Close(); }

bool CSharedPortSockets::Supported() { return kSupported; }

bool CSharedPortSockets::Begin(SOCKET first, uint16_t port) {
    if (!kSupported || m_lock.IsValid()) return false;
    m_lock = CSocketHandle(TakeLock(port));
    if (!m_lock.IsValid()) return false;
    if (AllowSharing(first) != 0) {
        m_lock.Close();
        return false;
    }
    return true;
}

int CSharedPortSockets::Open(SOCKET first, int extra, int bufferBytes) {
    if (!m_lock.IsValid()) return 0;
    const Ipv4Endpoint local = LocalEndpoint(first);
    // Port 0 means that `first` is not bound yet or its address could not be read.
    if (local.port == 0) return 0;
    for (int i = 0; i < extra && i < kExtraMax; ++i) {
        CSocketHandle s(CreateUdpSocket());
        // A failure ends the loop but keeps the sockets already opened, so a smaller group is a
        // valid result.
        if (!s.IsValid() || AllowSharing(s.Get()) != 0) break;
        SetReceiveBufferSize(s.Get(), bufferBytes);
        EnableArrivalInterface(s.Get());
        EnableDropCount(s.Get());
        if (BindIPv4(s.Get(), local) != 0) break;
        m_extra.push_back(std::move(s));
    }
    return static_cast<int>(m_extra.size());
}

std::vector<SOCKET> CSharedPortSockets::Extra() const {
    // The handles keep ownership; these values are good only until Close.
    std::vector<SOCKET> sockets;
    for (const CSocketHandle& s : m_extra) sockets.push_back(s.Get());
    return sockets;
}

void CSharedPortSockets::Close() {
    // The sockets go before the lock, so that no new group can start while these still share the
    // port.
    m_extra.clear();
    m_lock.Close();
}

}  // namespace platform
