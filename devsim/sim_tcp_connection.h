#pragma once
// One accepted connection on a simulated device's transfer port, served to its end: a firmware
// image (header checked, image read exactly, status replies sent), a configuration download
// (reply header and scrambled, checksummed payload) or an empty connection. Every wait is
// bounded and ends early once `stop` is set. Reports each event as one line.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "devsim/sim_device.h"
#include "platform/socket_api.h"

class CSimTcpConnection {
public:
    using EventSink = std::function<void(const std::string&)>;

    // `device` by value: a caller that moves it in spares a copy of a large configuration.
    CSimTcpConnection(platform::SOCKET s, SimDevice device, const std::atomic<bool>& stop,
                      EventSink events);
    ~CSimTcpConnection();

    // Serves the connection; the socket stays the caller's.
    void Run();

private:
    enum class Read { Complete, Closed, Failed };

    Read ReadExact(uint8_t* buffer, size_t length, size_t* got);
    bool WriteAll(const uint8_t* data, size_t length);
    bool Pause(int milliseconds);
    void WaitForClose();
    void ServeFirmware(const uint8_t* header);
    void ServeConfiguration();
    void Event(const std::string& what);

    platform::SOCKET m_socket;
    SimDevice m_device;
    const std::atomic<bool>& m_bStop;
    EventSink m_events;
    std::string m_who;  // "ip=... mac=..." of every event line
};
