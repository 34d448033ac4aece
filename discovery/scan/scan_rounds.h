#pragma once
// The rounds of one scan over its reach: the request goes out as CRequestSender plans it, the
// replies are noted with where they came from, and after each round's quiet second the socket's
// drop count decides whether the request goes out again (a scan that lost replies: up to two
// more rounds, merged by MAC in the list; a range search asks only the addresses that have not
// answered). A broadcast scan whose first round lost replies sweeps the subnets it reached by
// unicast before any further round (CSubnetSweep), and stops sweeping once as many devices as
// replies were lost have answered. Ends with the scan's report.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "discovery/model/device_info.h"
#include "discovery/scan/address_range.h"
#include "discovery/scan/lost_reply_tally.h"
#include "discovery/scan/request_sender.h"
#include "discovery/scan/scan_report.h"

class CScanRounds {
public:
    // `configure`: the request carries settings; it is sent once, never repeated.
    CScanRounds(platform::SOCKET s, const platform::CEndpoints& endpoints, CScanReach reach,
                bool configure);
    ~CScanRounds();

    bool Prepare() { return m_sender.Prepare(); }
    // Sockets beside the scan's own that share its port and take part of its replies: their
    // drops are the scan's drops too.
    void SetSharingSockets(std::vector<platform::SOCKET> sockets) {
        m_sharing = std::move(sockets);
    }
    // Sends the request for the next round; see CRequestSender::SendRound.
    bool Send(const uint8_t* request, size_t length, const CRequestSender::IdleHook& idle,
              const CRequestSender::AbortCheck& aborted);
    // Notes one received reply and gives where it came from.
    DeviceOrigin Note(const platform::ReceivedDatagram& datagram, const CDeviceInfo& device);
    // Whether a reply from `address` answers this scan (CRequestSender::WasAsked).
    bool WasAsked(uint32_t address) const { return m_sender.WasAsked(address); }
    // Ends the round after its quiet second; true when another round should go out.
    bool EndRound();

    // After EndRound: true when a sweep should follow now (a plain broadcast scan whose round
    // lost replies, not swept yet, with a subnet small enough to sweep).
    bool PrepareSweep();
    // Sends the sweep's requests, paced; always true: a sweep that cannot send leaves the scan
    // as its rounds made it.
    bool Sweep(const uint8_t* request, size_t length, const CRequestSender::IdleHook& idle,
               const CRequestSender::AbortCheck& aborted);
    // Ends the sweep after its quiet second; true when a further round should still go out
    // (`roundDue`: the round before asked for one, and replies are still missing).
    bool EndSweep(bool roundDue);

    const std::string& Failure() const { return m_sender.Failure(); }
    ScanReport Report() const;

private:
    // The scan's drop count now: its sockets' own counts added up, or the highest a datagram
    // carried where the system cannot be asked.
    uint32_t DropCountNow() const;

    platform::SOCKET m_socket;
    std::vector<platform::SOCKET> m_sharing;
    platform::CEndpoints m_endpoints;
    int m_rate;
    CRequestSender m_sender;
    CLostReplyTally m_tally;
    bool m_bConfigure;
    uint32_t m_reportedDrops = 0;             // the highest drop count a datagram carried
    std::unordered_set<uint32_t> m_answered;  // the addresses listed devices reported
    bool m_bSweepPlanned = false;
    bool m_bSweeping = false;
    std::vector<CAddressRange> m_sweepRanges;
    std::vector<std::string> m_notSwept;
    uint64_t m_sweepAsked = 0;
    uint32_t m_sweepFound = 0;
};
