/*
 * Runs a UDP responder and a TCP server over one shared device set, handing both the same event
 * hook. Start brings up UDP first, since the port it gets becomes the TCP server's, and Stop, also
 * called by the destructor, takes both down.
 */
#include "devsim/device_simulator.h"

#include <utility>

namespace {
constexpr int kPortAttempts = 20;
}

CDeviceSimulator::CDeviceSimulator(CSimDeviceSet& devices, uint32_t bindAddress, uint16_t port,
                                   EventHook events)
    : m_devices(devices), m_bindAddress(bindAddress), m_port(port), m_events(std::move(events)) {}

CDeviceSimulator::~CDeviceSimulator() { Stop(); }

bool CDeviceSimulator::Start(std::string* error) {
    const int attempts = m_port == 0 ? kPortAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Stop();
        m_udp = std::make_unique<CSimUdpResponder>(m_devices, m_bindAddress, m_port, m_events);
        m_udp->SetReplySpread(m_spreadMs);
        if (!m_udp->Start(error)) {
            // A UDP failure ends Start even with port 0; only a TCP failure leads to another
            // round.
            m_udp.reset();
            return false;
        }
        m_tcp = std::make_unique<CSimTcpServer>(m_devices, m_bindAddress, m_udp->Port());
        m_tcp->SetEventSink(m_events);
        if (m_tcp->Start(error)) return true;
    }
    Stop();
    return false;
}

void CDeviceSimulator::Stop() {
    if (m_tcp) m_tcp->Stop();
    if (m_udp) m_udp->Stop();
    m_tcp.reset();
    m_udp.reset();
}
