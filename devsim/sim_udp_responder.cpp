/*
 * Answers discovery datagrams with a single thread that both receives and sends. Each valid
 * request is recorded, applied to the device set if it is a configure, and turned into datagrams
 * queued in m_pending under the time they fall due; the same loop sends them when that time comes.
 * As the queue and the random generator belong to that thread alone, the mutex covers just
 * m_requests, which Requests copies for other threads.
 */
#include "devsim/sim_udp_responder.h"

#include <algorithm>
#include <cstring>

#include "devsim/sim_protocol.h"
#include "platform/interface_list.h"

namespace {

constexpr auto kIdleWait = std::chrono::milliseconds(50);  // how soon Stop is noticed
constexpr int kSendBufferBytes = 4 * 1024 * 1024;

}  // namespace

CSimUdpResponder::CSimUdpResponder(CSimDeviceSet& devices, uint32_t bindAddress, uint16_t port,
                                   EventHook events)
    : m_devices(devices), m_bindAddress(bindAddress), m_port(port), m_events(std::move(events)) {}

CSimUdpResponder::~CSimUdpResponder() { Stop(); }

bool CSimUdpResponder::Start(std::string* error) {
    if (!m_socket.Open(m_bindAddress, m_port, kSendBufferBytes)) {
        *error = "cannot bind UDP " + sim::AddressText(m_bindAddress) + ":" +
                 std::to_string(m_port) + ": " + platform::LastSocketErrorText();
        return false;
    }
    m_boundPort = m_socket.Port();
    // Many requests at once (a paced address search): never lose one to a full buffer.
    m_socket.RequestReceiveBuffer(kSendBufferBytes);
    // The generator and the address set are ready before the thread starts, because it uses both
    // without a lock.
    m_random.seed(std::random_device{}());
    FindHostAddresses();
    m_bStop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CSimUdpResponder::Stop() {
    m_bStop = true;
    // The thread uses the socket until it ends, so the join has to come before the close.
    if (m_thread.joinable()) m_thread.join();
    m_socket.Close();
}

std::vector<std::vector<uint8_t>> CSimUdpResponder::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void CSimUdpResponder::Report(const std::string& line) const {
    if (m_events) m_events(line);
}

void CSimUdpResponder::Run() {
    uint8_t buffer[2048];
    while (!m_bStop) {
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kIdleWait);
        // The multimap is ordered by due time, so its first entry decides the wait: 20 ms ahead
        // waits 20, 300 ms ahead waits 50, and an overdue one waits 0 and merely polls the socket.
        if (!m_pending.empty()) {
            const auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(
                m_pending.begin()->first - Clock::now());
            wait = std::clamp(untilDue, std::chrono::milliseconds(0), wait);
        }
        if (m_socket.WaitReadable(static_cast<int>(wait.count())) > 0) {
            // Take every queued request now, so replies are scheduled from their arrival.
            for (;;) {
                platform::Ipv4Endpoint from;
                uint32_t to = 0;
                const int got = m_socket.ReceiveWaiting(buffer, sizeof buffer, &from, &to);
                // Only a negative result ends the draining; an empty datagram still goes to
                // Handle.
                if (got < 0) break;
                Handle(buffer, static_cast<size_t>(got), from.address, from.port, to);
            }
        }
        SendDue();
    }
}

void CSimUdpResponder::FindHostAddresses() {
    m_everyone = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, m_bindAddress};
    for (const platform::NetInterface& item : platform::CInterfaceList::Query()) {
        m_everyone.insert(item.address);
        if (item.canBroadcast && item.broadcast != 0) m_everyone.insert(item.broadcast);
    }
}

std::vector<SimDevice> CSimUdpResponder::Addressed(uint32_t toAddress) const {
    // Devices come first, so an address that belongs to both a device and the host is answered by
    // that device alone.
    std::vector<SimDevice> devices = m_devices.FindAllByIp(toAddress);
    if (devices.empty() && m_everyone.count(toAddress) != 0) devices = m_devices.Snapshot();
    return devices;
}

std::chrono::milliseconds CSimUdpResponder::SpreadDelay() {
    // The distribution needs its lower bound not above its upper one, so a spread of 0 must return
    // before reaching it. A spread of 10 yields 0 to 9 ms.
    if (m_spreadMs <= 0) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(
        std::uniform_int_distribution<int>(0, m_spreadMs - 1)(m_random));
}

void CSimUdpResponder::Handle(const uint8_t* data, size_t length, uint32_t fromAddress,
                              uint16_t fromPort, uint32_t toAddress) {
    const std::string sender = sim::AddressText(fromAddress) + ":" + std::to_string(fromPort);
    sim::SimRequest request;
    if (!sim::ParseSimRequest(data, length, &request)) {
        Report("ignored datagram from " + sender + " (" + std::to_string(length) + " bytes)");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Recorded before a configure is applied; datagrams that failed to parse were dropped
        // above and do not show up in Requests.
        m_requests.emplace_back(data, data + length);
    }
    bool wrongPassword = false;
    if (!request.configure) {
        Report("request from " + sender + " plain");
    } else {
        Report("request from " + sender + " configure mac=" + request.macText);
        if (!request.macValid || !request.addressesValid) {
            // The device set stays untouched, but the request is still answered below with the OK
            // status.
            Report("configure malformed from " + sender);
        } else {
            const std::string mac = sim::MacText(request.mac);
            switch (m_devices.Configure(request.mac, request.password, request.ip, request.netmask,
                                        request.gateway)) {
                case CSimDeviceSet::ConfigureResult::Applied:
                    Report("configure applied mac=" + mac + " ip=" + sim::AddressText(request.ip) +
                           " netmask=" + sim::AddressText(request.netmask) +
                           " gateway=" + sim::AddressText(request.gateway));
                    break;
                case CSimDeviceSet::ConfigureResult::WrongPassword:
                    wrongPassword = true;
                    Report("configure refused mac=" + mac + " wrong password");
                    break;
                case CSimDeviceSet::ConfigureResult::NoSuchDevice:
                    Report("configure ignored mac=" + mac + " no such device");
                    break;
            }
        }
    }
    // One time for the whole request, so the delays of all devices count from the same moment.
    const Clock::time_point now = Clock::now();
    // Looked up after the configure step, so replies are built from the device set as this request
    // left it.
    for (const SimDevice& device : Addressed(toAddress)) {
        // Just the device the request named by MAC, and whose password differs, reports the
        // refusal; others reached by the same broadcast answer OK.
        const bool refused = wrongPassword && std::memcmp(device.mac, request.mac, 6) == 0 &&
                             device.password != request.password;
        const int status = refused ? sim::kStatusWrongPassword : sim::kStatusOk;
        Outgoing reply{sim::BuildSimReply(device, status), device.ip, fromAddress, fromPort};
        // Junk has its own delay and no random share. If it falls due together with the reply it
        // goes out first, as equal keys keep their insertion order.
        const auto junkAt = now + std::chrono::milliseconds(device.reply.junkDelayMs);
        for (int i = 0; i < device.reply.junk; ++i) {
            m_pending.emplace(junkAt,
                              Outgoing{sim::BuildJunkDatagram(), device.ip, fromAddress, fromPort});
        }
        // The random share is drawn once per device, so all copies of a reply fall due together. A
        // delay of 100 with a spread of 50 gives 100 to 149 ms.
        const auto replyAt = now + std::chrono::milliseconds(device.reply.delayMs) + SpreadDelay();
        for (int i = 0; i < device.reply.copies; ++i) m_pending.emplace(replyAt, reply);
    }
}

void CSimUdpResponder::SendDue() {
    // Read once, so entries falling due during a long burst wait for the next pass and Run gets
    // back to receiving.
    const Clock::time_point now = Clock::now();
    while (!m_pending.empty() && m_pending.begin()->first <= now && !m_bStop) {
        Send(m_pending.begin()->second);
        // Erased only after sending, because Send works on a reference into this entry.
        m_pending.erase(m_pending.begin());
    }
}

void CSimUdpResponder::Send(const Outgoing& datagram) {
    // The device's own address as the source, so each device answers from its address.
    if (m_socket.SendFrom(datagram.data.data(), static_cast<int>(datagram.data.size()),
                          datagram.source, {datagram.toAddress, datagram.toPort}) < 0) {
        // A failure is only reported; SendDue removes the entry either way, so nothing is retried.
        Report("send failed from " + sim::AddressText(datagram.source) + ": " +
               platform::LastSocketErrorText());
    }
}
