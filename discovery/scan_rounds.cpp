/*
 * Joins the sender, the reply tally and the socket's drop count into the rounds of one scan. A
 * round is a Send, a Note for each reply, then EndRound, which tells whether to send again. Report
 * then reads the totals gathered on the way.
 */
#include "discovery/scan_rounds.h"

#include <algorithm>

#include "platform/interface_socket.h"

CScanRounds::CScanRounds(platform::SOCKET s, const platform::CEndpoints& endpoints,
                         CScanReach reach, bool configure)
    : m_socket(s), m_sender(s, endpoints, std::move(reach)), m_bConfigure(configure) {}

CScanRounds::~CScanRounds() = default;

bool CScanRounds::Send(const uint8_t* request, size_t length, const CRequestSender::IdleHook& idle,
                       const CRequestSender::AbortCheck& aborted) {
    return m_sender.SendRound(request, length, idle, aborted);
}

DeviceOrigin CScanRounds::Note(const platform::ReceivedDatagram& datagram,
                               const CDeviceInfo& device) {
    // Only the highest count is kept: datagrams carrying 3, 7 and 5 leave 7.
    m_reportedDrops = std::max(m_reportedDrops, datagram.dropCount);
    m_tally.NoteDevice(device);
    m_sender.NoteAnswered(datagram.from.address);
    return m_sender.OriginOf(datagram, device.GetIp());
}

bool CScanRounds::EndRound() {
    // The socket's own count also holds drops after the last datagram; the count carried by the
    // datagrams stands in where the system cannot be asked.
    uint32_t drops = m_reportedDrops;
    uint32_t counted = 0;
    if (platform::ReadDropCount(m_socket, &counted)) drops = std::max(drops, counted);
    const bool again = m_tally.EndRound(drops);
    // The tally closes the round first, so a configure scan's round is recorded too; only the
    // answer is forced to false, and this never asks for a configure request to be repeated.
    return again && !m_bConfigure;
}

ScanReport CScanRounds::Report() const {
    ScanReport report;
    report.interfaces = m_sender.InterfacesUsed();
    report.rounds = m_tally.Rounds();
    report.lostReplies = m_tally.Lost();
    report.lostRepliesKnown = platform::CanCountDrops();
    report.rangeSearch = m_sender.IsRangeSearch();
    return report;
}
