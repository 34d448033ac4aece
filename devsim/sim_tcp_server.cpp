/*
 * Accepts TCP connections on one thread and serves each on a thread of its own, as the device
 * found by the local address the client reached. A Connection stays in the list until its thread
 * has set `done`; the accept loop then joins that thread and closes the socket between accepts.
 * Stop ends the accept loop first and only then shuts down the remaining sockets, so no new
 * connection can join the list behind it.
 */
#include "devsim/sim_tcp_server.h"

#include <cstring>
#include <iostream>

#include "devsim/sim_protocol.h"
#include "devsim/sim_tcp_connection.h"

namespace {

// Longest single wait for a client, so a stop request or a finished connection is noticed within
// about 100 ms on an idle port.
constexpr long kAcceptSliceUs = 100 * 1000;

void PrintEvent(const std::string& line) {
    // Connection threads report concurrently; the shared lock keeps each line whole.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::cout << line + "\n" << std::flush;
}

}  // namespace

CSimTcpServer::CSimTcpServer(CSimDeviceSet& devices, uint32_t bindAddress, uint16_t port)
    : m_devices(devices), m_bindAddress(bindAddress), m_port(port), m_events(PrintEvent) {}

CSimTcpServer::~CSimTcpServer() { Stop(); }

void CSimTcpServer::SetEventSink(EventSink sink) { m_events = std::move(sink); }

bool CSimTcpServer::Start(std::string* error) {
    m_listener = platform::CSocketHandle(platform::CreateTcpSocket());
    if (!m_listener.IsValid()) {
        *error = "tcp socket failed: " + platform::LastSocketErrorText();
        return false;
    }
    platform::SetReuseAddress(m_listener.Get(), true);
    if (platform::BindIPv4(m_listener.Get(), platform::Ipv4Endpoint{m_bindAddress, m_port}) != 0 ||
        platform::Listen(m_listener.Get(), 64) != 0) {
        *error = "tcp bind to " + sim::AddressText(m_bindAddress) + ":" + std::to_string(m_port) +
                 " failed: " + platform::LastSocketErrorText();
        m_listener.Close();
        return false;
    }
    m_boundPort = platform::LocalEndpoint(m_listener.Get()).port;
    // Cleared before the thread starts: left set by an earlier Stop, it would end the new accept
    // loop at once.
    m_bStop = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void CSimTcpServer::Stop() {
    m_bStop = true;
    // Joined before the listener closes, because the loop still waits on that socket.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    m_listener.Close();
    {
        std::lock_guard lock(m_mutex);
        for (auto& connection : m_connections) platform::ShutdownSocket(connection->socket.Get());
    }
    ReapFinished(true);
}

void CSimTcpServer::ReapFinished(bool all) {
    std::list<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if (all || (*it)->done.load()) {
                finished.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joining may take a while, so it happens on the local list with the lock already released.
    for (auto& connection : finished) {
        if (connection->thread.joinable()) connection->thread.join();
        connection->socket.Close();
    }
}

void CSimTcpServer::AcceptLoop() {
    while (!m_bStop.load()) {
        ReapFinished(false);
        int ready = platform::WaitReadable(m_listener.Get(), 0, kAcceptSliceUs);
        if (ready <= 0) continue;
        platform::CSocketHandle accepted(platform::Accept(m_listener.Get()));
        if (!accepted.IsValid()) continue;
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(accepted);
        // The pointer stays valid after the move below, since the list takes over the unique_ptr
        // and the Connection itself does not move.
        Connection* raw = connection.get();
        std::lock_guard lock(m_mutex);
        m_connections.push_back(std::move(connection));
        raw->thread = std::thread([this, raw] { Serve(raw); });
    }
}

void CSimTcpServer::Serve(Connection* connection) {
    const uint32_t local = platform::LocalEndpoint(connection->socket.Get()).address;
    std::optional<SimDevice> device = m_devices.FindByIp(local);
    if (!device) {
        if (m_events) m_events("tcp-no-device ip=" + sim::AddressText(local));
    } else {
        CSimTcpConnection served(connection->socket.Get(), std::move(*device), m_bStop, m_events);
        served.Run();
    }
    // Closing is left to the reaper, which joins first: the number cannot be reused meanwhile.
    platform::ShutdownSocket(connection->socket.Get());
    // Set last: the accept loop joins a connection marked done, and work left after this would
    // hold up new clients.
    connection->done = true;
}
