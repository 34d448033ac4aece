#pragma once
// Answers discovery requests for every simulated device on one UDP port: each device replies
// from its own address (chosen per datagram), after its delay, as often as its knobs say; a
// configure request is applied to the device set first. Runs on its own thread between Start and
// Stop; every event is reported as one line through the hook.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/sim_device_set.h"
#include "platform/multi_address_udp_socket.h"

class CSimUdpResponder {
public:
    using EventHook = std::function<void(const std::string& line)>;

    CSimUdpResponder(CSimDeviceSet& devices, uint32_t bindAddress, uint16_t port,
                     EventHook events = {});
    CSimUdpResponder(const CSimUdpResponder&) = delete;
    CSimUdpResponder& operator=(const CSimUdpResponder&) = delete;
    virtual ~CSimUdpResponder();

    // Binds the socket (port 0: any free one) and starts answering; false with the reason.
    bool Start(std::string* error);
    void Stop();
    uint16_t Port() const { return m_boundPort; }
    // Every request datagram received so far, as received, oldest first.
    std::vector<std::vector<uint8_t>> Requests() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        std::vector<uint8_t> data;
        uint32_t source = 0;  // host order; 0 lets the system choose
        uint32_t toAddress = 0;
        uint16_t toPort = 0;
    };

    void Run();
    void Handle(const uint8_t* data, size_t length, uint32_t fromAddress, uint16_t fromPort);
    void SendDue();
    void Send(const Outgoing& datagram);
    void Report(const std::string& line) const;

    CSimDeviceSet& m_devices;
    uint32_t m_bindAddress;
    uint16_t m_port;
    uint16_t m_boundPort = 0;
    EventHook m_events;
    platform::CMultiAddressUdpSocket m_socket;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::multimap<Clock::time_point, Outgoing> m_pending;  // only the thread touches it
    mutable std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_requests;
};
