#pragma once
// Answers discovery requests for every simulated device on one UDP port: each device replies
// from its own address (chosen per datagram), after its delay plus a random share of the reply
// spread, as often as its knobs say; a configure request is applied to the device set first. A
// request sent to a device's own address (unicast) is answered by that device only; one sent to a
// broadcast address or to the host's own address (or where the system does not say) by every
// device; one to any other address (a search through addresses where no device is) by none.
// Runs on its own thread between Start and Stop; every event is reported as one line through
// the hook.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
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
    ~CSimUdpResponder();

    // Binds the socket (port 0: any free one) and starts answering; false with the reason.
    bool Start(std::string* error);
    void Stop();
    uint16_t Port() const { return m_boundPort; }
    // Each reply waits a further random 0 to `ms` - 1 milliseconds (0: none). Before Start.
    void SetReplySpread(int ms) { m_spreadMs = ms; }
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
    void Handle(const uint8_t* data, size_t length, uint32_t fromAddress, uint16_t fromPort,
                uint32_t toAddress);
    std::vector<SimDevice> Addressed(uint32_t toAddress) const;
    void FindHostAddresses();
    std::chrono::milliseconds SpreadDelay();
    void SendDue();
    void Send(const Outgoing& datagram);
    void Report(const std::string& line) const;

    CSimDeviceSet& m_devices;
    uint32_t m_bindAddress;
    uint16_t m_port;
    uint16_t m_boundPort = 0;
    EventHook m_events;
    int m_spreadMs = 0;
    std::set<uint32_t> m_everyone;  // destinations every device answers (host order)
    std::minstd_rand m_random;      // only the thread touches it
    platform::CMultiAddressUdpSocket m_socket;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::multimap<Clock::time_point, Outgoing> m_pending;  // only the thread touches it
    mutable std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_requests;
};
