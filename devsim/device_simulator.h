#pragma once
// The devices' UDP and TCP sides on one port number. With port 0 the UDP side takes a free port
// and the TCP side listens on the same number; when that number is already taken for TCP (by a
// listener or a connection's local end) both start again on another free port.
#include <cstdint>
#include <memory>
#include <string>

#include "devsim/sim_device_set.h"
#include "devsim/sim_tcp_server.h"
#include "devsim/sim_udp_responder.h"

class CDeviceSimulator {
public:
    using EventHook = CSimUdpResponder::EventHook;

    CDeviceSimulator(CSimDeviceSet& devices, uint32_t bindAddress, uint16_t port, EventHook events);
    ~CDeviceSimulator();

    // false with the reason when no port could be had for both sides.
    bool Start(std::string* error);
    // Every reply waits a further random 0 to `ms` - 1 milliseconds. Before Start.
    void SetReplySpread(int ms) { m_spreadMs = ms; }
    void Stop();
    uint16_t Port() const { return m_udp ? m_udp->Port() : 0; }
    const CSimUdpResponder* Udp() const { return m_udp.get(); }

private:
    CSimDeviceSet& m_devices;
    uint32_t m_bindAddress;
    uint16_t m_port;
    EventHook m_events;
    int m_spreadMs = 0;
    std::unique_ptr<CSimUdpResponder> m_udp;
    std::unique_ptr<CSimTcpServer> m_tcp;
};
