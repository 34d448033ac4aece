/*
 * Sends the request of a scan, as a broadcast or paced over address ranges, and tells which
 * senders were asked and where a reply came in. Prepare goes first, because it fills the interface
 * lists and the send mode that the other methods read. SendRound then takes the broadcast or the
 * range path; a range round skips addresses passed to NoteAnswered, so a repeated round asks only
 * those still silent. When Prepare or SendRound returns false, m_failure holds the reason.
 */
#include "discovery/scan/request_sender.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/interface_list.h"
#include "platform/interface_socket.h"

namespace {

constexpr uint32_t kLimitedBroadcast = 0xFFFFFFFFu;
// A paced search that fell this far behind (a slow hand-over) starts its pace again instead of
// sending the missed requests in one burst.
constexpr auto kMaxLag = std::chrono::milliseconds(50);

std::string ErrnoText(const std::string& what, int error) {
    return what + ": " + std::generic_category().message(error);
}

}  // namespace

CRequestSender::CRequestSender(platform::SOCKET s, const platform::CEndpoints& endpoints,
                               CScanReach reach)
    : m_socket(s), m_endpoints(endpoints), m_reach(std::move(reach)) {}

CRequestSender::~CRequestSender() = default;

bool CRequestSender::Prepare() {
    // Both are extras: without them replies are still listed, with less said about them.
    platform::EnableArrivalInterface(m_socket);
    platform::EnableDropCount(m_socket);
    // The full list is kept beside the chosen one, since broadcast addresses and reply origins are
    // judged against every interface, not just those sent on.
    m_all = platform::CInterfaceList::Query();
    for (const platform::NetInterface& item : m_all) m_names.emplace(item.index, item.name);

    m_bPlainSend = m_reach.interfaces.empty() && m_endpoints.broadcast != kLimitedBroadcast;
    if (m_bPlainSend) return true;
    const std::vector<platform::NetInterface> capable =
        platform::CInterfaceList::BroadcastCapable(m_all);
    if (m_reach.interfaces.empty()) {
        m_chosen = capable;
    } else {
        for (const std::string& name : m_reach.interfaces) {
            const auto found =
                std::find_if(capable.begin(), capable.end(),
                             [&](const platform::NetInterface& item) { return item.name == name; });
            // One unusable name fails the whole preparation, even if the other names are fine.
            if (found == capable.end()) {
                m_failure = "no interface '" + name + "' that is up and can broadcast";
                return false;
            }
            // A name given twice is kept once; otherwise each round would send the request twice
            // on that interface.
            const bool twice = std::any_of(m_chosen.begin(), m_chosen.end(),
                                           [&](const auto& item) { return item.name == name; });
            if (!twice) m_chosen.push_back(*found);
        }
    }
    // A range search can go on without a chosen interface, because its requests may follow the
    // routes.
    if (m_chosen.empty() && !IsRangeSearch()) {
        m_failure = "no network interface is up";
        return false;
    }
    return true;
}

bool CRequestSender::SendRound(const uint8_t* request, size_t length, const IdleHook& idle,
                               const AbortCheck& aborted) {
    // The hooks serve the range path alone, as a broadcast round has no pace to wait for.
    if (IsRangeSearch()) return SendRanges(request, length, idle, aborted);
    return SendBroadcast(request, length);
}

bool CRequestSender::SendBroadcast(const uint8_t* request, size_t length) {
    const platform::Ipv4Endpoint to{m_endpoints.broadcast, m_endpoints.devicePort};
    if (m_bPlainSend) {
        if (platform::SendTo(m_socket, request, static_cast<int>(length), to) ==
            platform::kSocketError) {
            m_failure = ErrnoText("cannot send the request", errno);
            return false;
        }
        return true;
    }
    // One interface that takes the request is enough: with two failures out of three the round
    // still counts as sent.
    int sent = 0;
    int lastError = 0;
    for (const platform::NetInterface& item : m_chosen) {
        if (platform::SendToInterface(m_socket, request, static_cast<int>(length), to,
                                      item.index) == platform::kSocketError) {
            // Saved at once, since the next send may overwrite errno.
            lastError = errno;
        } else {
            ++sent;
        }
    }
    if (sent == 0) {
        m_failure = ErrnoText("cannot send the request", lastError);
        return false;
    }
    return true;
}

// The named count is tested too, because m_chosen also has one entry when nothing was named and
// the host has a single capable interface.
unsigned CRequestSender::RangeInterface() const {
    // One named interface: the requests leave by it. Otherwise the routes decide.
    return m_reach.interfaces.size() == 1 && m_chosen.size() == 1 ? m_chosen.front().index : 0;
}

void CRequestSender::NoteAnswered(uint32_t address) {
    if (IsRangeSearch()) m_answered.insert(address);
}

bool CRequestSender::IsBroadcast(uint32_t address) const {
    if (address == kLimitedBroadcast) return true;
    return std::any_of(m_all.begin(), m_all.end(), [address](const platform::NetInterface& item) {
        const bool subnet = item.netmask != 0 && item.netmask != 0xFFFFFFFFu &&
                            address == (item.address | ~item.netmask);
        return subnet || (item.broadcast != 0 && address == item.broadcast);
    });
}

// A broadcast search accepts any sender. A range search accepts those inside a range, both ends
// included, except broadcast addresses, which SendRanges does not ask either.
bool CRequestSender::WasAsked(uint32_t address) const {
    if (!IsRangeSearch()) return true;
    if (IsBroadcast(address)) return false;
    return std::any_of(m_reach.ranges.begin(), m_reach.ranges.end(), [address](const auto& range) {
        return address >= range.First() && address <= range.Last();
    });
}

bool CRequestSender::SendRanges(const uint8_t* request, size_t length, const IdleHook& idle,
                                const AbortCheck& aborted) {
    using Clock = std::chrono::steady_clock;
    const unsigned via = RangeInterface();
    // A rate of 0 or less is raised to 1, which avoids a division by zero; a rate of 200 gives
    // 0.005 s.
    const double interval = 1.0 / std::max(m_reach.rate, 1);  // seconds between requests
    uint64_t sent = 0;
    uint64_t failed = 0;
    int lastError = 0;
    Clock::time_point start = Clock::now();
    uint64_t startIndex = 0;  // requests sent before `start`
    for (const CAddressRange& range : m_reach.ranges) {
        for (uint64_t i = 0; i < range.Count(); ++i) {
            if (m_answered.count(range.At(i)) != 0 || IsBroadcast(range.At(i))) continue;
            // Counted from a fixed start, not from the previous send, so small delays do not add
            // up: at a rate of 100, the request with 50 before it is due 0.5 s after the start.
            const auto due =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            interval * static_cast<double>(sent - startIndex)));
            Clock::time_point now = Clock::now();
            while (now < due) {
                if (idle) idle();
                // An abort is no failure: the round is cut short, yet returns true and sets no
                // reason.
                if (aborted && aborted()) return true;
                now = Clock::now();
                // Sleeps 50 ms at most, so the idle hook and the abort check get their turn even
                // at one request per second.
                if (now < due) std::this_thread::sleep_until(std::min(due, now + kMaxLag));
                now = Clock::now();
            }
            if (now - due > kMaxLag) {
                // This request becomes the first of a new pace. At 1000 per second, a lag of 80 ms
                // would otherwise release about 80 requests at once.
                start = now;
                startIndex = sent;
            }
            // A request that is already due skips the waiting loop, so the abort is also looked at
            // whenever the count is a multiple of 256.
            if ((sent & 0xFF) == 0 && aborted && aborted()) return true;
            const platform::Ipv4Endpoint to{range.At(i), m_endpoints.devicePort};
            if (platform::SendToInterface(m_socket, request, static_cast<int>(length), to, via) ==
                platform::kSocketError) {
                ++failed;
                lastError = errno;
            }
            // Failed sends count too, which keeps the pace and makes the comparison below valid.
            ++sent;
        }
    }
    // A round that had nobody left to ask succeeds; it fails only when every send did.
    if (sent > 0 && failed == sent) {
        m_failure = ErrnoText("cannot send the request", lastError);
        return false;
    }
    return true;
}

DeviceOrigin CRequestSender::OriginOf(const platform::ReceivedDatagram& datagram,
                                      uint32_t senderIp) const {
    DeviceOrigin origin;
    origin.interfaceIndex = datagram.interfaceIndex;
    const auto name = m_names.find(datagram.interfaceIndex);
    // Without a known arrival interface there is no subnet verdict, and inSubnet keeps its
    // default.
    if (datagram.interfaceIndex == 0 || name == m_names.end()) return origin;
    origin.interfaceName = name->second;
    origin.inSubnet = false;
    // Several entries may share an index, one for each address of an interface, so a match in one
    // is enough.
    for (const platform::NetInterface& item : m_all) {
        if (item.index == datagram.interfaceIndex && item.Contains(senderIp)) {
            origin.inSubnet = true;
        }
    }
    return origin;
}

// After a successful Prepare, an empty result means that the routes decide where the requests
// leave.
std::vector<std::string> CRequestSender::InterfacesUsed() const {
    std::vector<std::string> names;
    if (IsRangeSearch()) {
        if (RangeInterface() != 0) names.push_back(m_chosen.front().name);
        return names;
    }
    if (m_bPlainSend) return names;
    for (const platform::NetInterface& item : m_chosen) names.push_back(item.name);
    return names;
}
