#include "discovery/scan/scan_rounds.h"

#include <algorithm>

#include "discovery/scan/subnet_sweep.h"
#include "platform/interface_socket.h"

CScanRounds::CScanRounds(platform::SOCKET s, const platform::CEndpoints& endpoints,
                         CScanReach reach, bool configure)
    : m_socket(s),
      m_endpoints(endpoints),
      m_rate(reach.rate),
      m_sender(s, endpoints, std::move(reach)),
      m_bConfigure(configure) {}

CScanRounds::~CScanRounds() = default;

bool CScanRounds::Send(const uint8_t* request, size_t length, const CRequestSender::IdleHook& idle,
                       const CRequestSender::AbortCheck& aborted) {
    return m_sender.SendRound(request, length, idle, aborted);
}

DeviceOrigin CScanRounds::Note(const platform::ReceivedDatagram& datagram,
                               const CDeviceInfo& device) {
    m_reportedDrops = std::max(m_reportedDrops, datagram.dropCount);
    if (m_tally.NoteDevice(device) && m_bSweeping) ++m_sweepFound;
    m_sender.NoteAnswered(datagram.from.address);
    m_answered.insert(device.GetIp());
    return m_sender.OriginOf(datagram, device.GetIp());
}

uint32_t CScanRounds::DropCountNow() const {
    // The socket's own count also holds drops after the last datagram; the count carried by the
    // datagrams stands in where the system cannot be asked.
    uint32_t counted = 0;
    uint32_t total = platform::ReadDropCount(m_socket, &counted) ? counted : 0;
    for (platform::SOCKET s : m_sharing) {
        if (platform::ReadDropCount(s, &counted)) total += counted;
    }
    return std::max(m_reportedDrops, total);
}

bool CScanRounds::EndRound() {
    const bool again = m_tally.EndRound(DropCountNow());
    return again && !m_bConfigure;
}

bool CScanRounds::PrepareSweep() {
    if (m_bConfigure || m_sender.IsRangeSearch() || m_bSweepPlanned || m_tally.Lost() == 0) {
        return false;
    }
    m_bSweepPlanned = true;
    CSubnetSweep::Plan plan = CSubnetSweep::PlanFor(m_sender.SubnetsReached());
    m_sweepRanges = std::move(plan.ranges);
    m_notSwept = std::move(plan.tooLarge);
    return !m_sweepRanges.empty();
}

bool CScanRounds::Sweep(const uint8_t* request, size_t length, const CRequestSender::IdleHook& idle,
                        const CRequestSender::AbortCheck& aborted) {
    CScanReach reach;
    reach.ranges = m_sweepRanges;
    reach.rate = m_rate;
    CRequestSender sender(m_socket, m_endpoints, reach);
    if (!sender.Prepare()) return true;
    // A quarter of the system's neighbour entries at most: the rest stay for everything else
    // (the table is shared by every network namespace of the machine).
    sender.LimitNewAddresses(platform::NeighbourEntriesMax() / 4);
    for (uint32_t address : m_answered) sender.NoteAnswered(address);
    // Every device that heard the broadcast either answered or lost its reply: once as many new
    // devices as lost replies have answered, the rest of the subnet holds none of them.
    const uint32_t lost = m_tally.Lost();
    m_bSweeping = true;
    sender.SendRound(request, length, idle,
                     [&] { return m_sweepFound >= lost || (aborted && aborted()); });
    m_sweepAsked = sender.SentLastRound();
    return true;
}

bool CScanRounds::EndSweep(bool roundDue) {
    m_bSweeping = false;
    m_tally.SkipDrops(DropCountNow());
    return roundDue && m_tally.Lost() > 0;
}

ScanReport CScanRounds::Report() const {
    ScanReport report;
    report.interfaces = m_sender.InterfacesUsed();
    report.rounds = m_tally.Rounds();
    report.lostReplies = m_tally.Lost();
    report.lostRepliesKnown = platform::CanCountDrops();
    report.rangeSearch = m_sender.IsRangeSearch();
    report.swept = !m_sweepRanges.empty();
    report.sweepAsked = m_sweepAsked;
    report.sweepFound = m_sweepFound;
    report.notSwept = m_notSwept;
    return report;
}
