#pragma once
// The simulated devices' TCP transfer port: accepts on bindAddress:port and serves every
// connection on its own thread as the device whose address the connection reached (its local
// address). Event lines ("tcp-firmware length=N sum=... ip=... mac=...", ...) go to the event
// sink, standard output unless another is set. Stop ends every connection promptly.
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "devsim/sim_device_set.h"
#include "platform/socket_api.h"
#include "platform/socket_handle.h"

class CSimTcpServer {
public:
    using EventSink = std::function<void(const std::string&)>;

    CSimTcpServer(CSimDeviceSet& devices, uint32_t bindAddress, uint16_t port);
    ~CSimTcpServer();
    CSimTcpServer(const CSimTcpServer&) = delete;
    CSimTcpServer& operator=(const CSimTcpServer&) = delete;

    // Call before Start.
    void SetEventSink(EventSink sink);
    bool Start(std::string* error);
    void Stop();
    // The port listened on (the one the system chose for port 0), 0 before Start.
    uint16_t Port() const { return m_boundPort; }

private:
    struct Connection {
        platform::CSocketHandle socket;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void Serve(Connection* connection);
    void ReapFinished(bool all);

    CSimDeviceSet& m_devices;
    uint32_t m_bindAddress;
    uint16_t m_port;
    uint16_t m_boundPort = 0;
    EventSink m_events;
    platform::CSocketHandle m_listener;
    std::atomic<bool> m_bStop{false};
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::list<std::unique_ptr<Connection>> m_connections;
};
