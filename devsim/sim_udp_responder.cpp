#include "devsim/sim_udp_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "devsim/sim_protocol.h"

namespace {

constexpr auto kIdleWait = std::chrono::milliseconds(50);  // how soon Stop is noticed
constexpr int kSendBufferBytes = 4 * 1024 * 1024;

sockaddr_in ToSockaddr(uint32_t address, uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(address);
    return addr;
}

std::string ErrnoText() { return std::generic_category().message(errno); }

}  // namespace

CSimUdpResponder::CSimUdpResponder(CSimDeviceSet& devices, uint32_t bindAddress, uint16_t port,
                                   EventHook events)
    : m_devices(devices), m_bindAddress(bindAddress), m_port(port), m_events(std::move(events)) {}

CSimUdpResponder::~CSimUdpResponder() { Stop(); }

bool CSimUdpResponder::Start(std::string* error) {
    m_socket = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_socket < 0) {
        *error = "cannot open a UDP socket: " + ErrnoText();
        return false;
    }
    const int size = kSendBufferBytes;
    setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);  // many replies at once
    sockaddr_in local = ToSockaddr(m_bindAddress, m_port);
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        *error = "cannot bind UDP " + sim::AddressText(m_bindAddress) + ":" +
                 std::to_string(m_port) + ": " + ErrnoText();
        close(m_socket);
        m_socket = -1;
        return false;
    }
    socklen_t length = sizeof local;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length);
    m_boundPort = ntohs(local.sin_port);
    m_bStop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CSimUdpResponder::Stop() {
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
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
        if (!m_pending.empty()) {
            const auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(
                m_pending.begin()->first - Clock::now());
            wait = std::clamp(untilDue, std::chrono::milliseconds(0), wait);
        }
        pollfd fd{m_socket, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(wait.count())) > 0) {
            // Take every queued request now, so replies are scheduled from their arrival.
            for (;;) {
                sockaddr_in from{};
                socklen_t fromLength = sizeof from;
                const ssize_t got = recvfrom(m_socket, buffer, sizeof buffer, MSG_DONTWAIT,
                                             reinterpret_cast<sockaddr*>(&from), &fromLength);
                if (got < 0) break;
                Handle(buffer, static_cast<size_t>(got), ntohl(from.sin_addr.s_addr),
                       ntohs(from.sin_port));
            }
        }
        SendDue();
    }
}

void CSimUdpResponder::Handle(const uint8_t* data, size_t length, uint32_t fromAddress,
                              uint16_t fromPort) {
    const std::string sender = sim::AddressText(fromAddress) + ":" + std::to_string(fromPort);
    sim::SimRequest request;
    if (!sim::ParseSimRequest(data, length, &request)) {
        Report("ignored datagram from " + sender + " (" + std::to_string(length) + " bytes)");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.emplace_back(data, data + length);
    }
    bool wrongPassword = false;
    if (!request.configure) {
        Report("request from " + sender + " plain");
    } else {
        Report("request from " + sender + " configure mac=" + request.macText);
        if (!request.macValid || !request.addressesValid) {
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
    const Clock::time_point now = Clock::now();
    for (const SimDevice& device : m_devices.Snapshot()) {
        const bool refused = wrongPassword && std::memcmp(device.mac, request.mac, 6) == 0 &&
                             device.password != request.password;
        const int status = refused ? sim::kStatusWrongPassword : sim::kStatusOk;
        Outgoing reply{sim::BuildSimReply(device, status), device.ip, fromAddress, fromPort};
        const auto junkAt = now + std::chrono::milliseconds(device.reply.junkDelayMs);
        for (int i = 0; i < device.reply.junk; ++i) {
            m_pending.emplace(junkAt,
                              Outgoing{sim::BuildJunkDatagram(), device.ip, fromAddress, fromPort});
        }
        const auto replyAt = now + std::chrono::milliseconds(device.reply.delayMs);
        for (int i = 0; i < device.reply.copies; ++i) m_pending.emplace(replyAt, reply);
    }
}

void CSimUdpResponder::SendDue() {
    const Clock::time_point now = Clock::now();
    while (!m_pending.empty() && m_pending.begin()->first <= now && !m_bStop) {
        Send(m_pending.begin()->second);
        m_pending.erase(m_pending.begin());
    }
}

void CSimUdpResponder::Send(const Outgoing& datagram) {
    sockaddr_in to = ToSockaddr(datagram.toAddress, datagram.toPort);
    iovec iov{const_cast<uint8_t*>(datagram.data.data()), datagram.data.size()};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &iov;
    message.msg_iovlen = 1;
    // The device's own address as the source, so each device answers from its address even
    // though all share one socket bound to the wildcard address.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (datagram.source != 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = htonl(datagram.source);
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    if (sendmsg(m_socket, &message, 0) < 0) {
        Report("send failed from " + sim::AddressText(datagram.source) + ": " + ErrnoText());
    }
}
