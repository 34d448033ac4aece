#pragma once
// Sends one round of a scan's request as its reach says, and tells where each reply came from.
// With an override address (the endpoints' broadcast is not 255.255.255.255) and no interface
// chosen, one datagram goes to that address exactly as a plain socket sends it. Otherwise the
// limited broadcast leaves by every chosen interface (all that are up, not loopback and able to
// broadcast when none is named), each from the scan's one socket. With address ranges, every
// address gets the request by unicast instead, paced to the reach's rate (broadcast addresses
// left out); a later round of such a search asks only the addresses that have not answered yet.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "discovery/model/device_origin.h"
#include "discovery/scan/scan_reach.h"
#include "platform/endpoints.h"
#include "platform/net_interface.h"
#include "platform/socket_api.h"

class CRequestSender {
public:
    // Called while a paced search waits for its next request; it may hand replies over.
    using IdleHook = std::function<void()>;
    // Asked between requests; true ends the sending early.
    using AbortCheck = std::function<bool()>;

    CRequestSender(platform::SOCKET s, const platform::CEndpoints& endpoints, CScanReach reach);
    ~CRequestSender();

    // Asks the socket for arrival interfaces and drop counts and picks the interfaces. False
    // with a reason (Failure) when a named interface is not there or none is up.
    bool Prepare();
    // Sends the request once as planned. False with a reason when nothing could be sent.
    bool SendRound(const uint8_t* request, size_t length, const IdleHook& idle,
                   const AbortCheck& aborted);
    // Where a received datagram came from, for the device it describes.
    DeviceOrigin OriginOf(const platform::ReceivedDatagram& datagram, uint32_t senderIp) const;

    bool IsRangeSearch() const { return !m_reach.ranges.empty(); }
    // Notes that a reply came from `address`: the following rounds of a range search skip it.
    void NoteAnswered(uint32_t address);
    // Whether a reply from `address` answers this scan: always for a broadcast; for a range
    // search only from an address it asks (a range never becomes a broadcast, so a reply from
    // elsewhere is no answer to it).
    bool WasAsked(uint32_t address) const;
    // The names of the interfaces the request leaves by; empty when the routes decide.
    std::vector<std::string> InterfacesUsed() const;
    // The interfaces whose subnets a broadcast reached: those it leaves by, or with an override
    // address the ones whose subnet holds that address.
    std::vector<platform::NetInterface> SubnetsReached() const;
    // At most `perWindow` requests in any five seconds (0: no bound), so that the neighbour
    // entries of a search of on-link addresses never fill the system's table: beyond it, the
    // system drops requests without a word.
    void LimitNewAddresses(size_t perWindow) { m_neighbourBudget = perWindow; }
    // How many requests the last round sent.
    uint64_t SentLastRound() const { return m_sentLastRound; }
    const std::string& Failure() const { return m_failure; }

private:
    bool SendBroadcast(const uint8_t* request, size_t length);
    bool SendRanges(const uint8_t* request, size_t length, const IdleHook& idle,
                    const AbortCheck& aborted);
    unsigned RangeInterface() const;
    // Waits (handing over replies) until the neighbour budget has room for one more address;
    // false when aborted meanwhile.
    bool WaitForNeighbourRoom(const IdleHook& idle, const AbortCheck& aborted);
    // The limited broadcast, or the broadcast address of a subnet of this machine.
    bool IsBroadcast(uint32_t address) const;

    platform::SOCKET m_socket;
    platform::CEndpoints m_endpoints;
    CScanReach m_reach;
    bool m_bPlainSend = false;                     // the override address, sent as before
    std::vector<platform::NetInterface> m_all;     // every address of every interface
    std::vector<platform::NetInterface> m_chosen;  // where the broadcast leaves
    std::map<unsigned, std::string> m_names;       // interface index to name
    std::unordered_set<uint32_t> m_answered;       // a range search's addresses that replied
    uint64_t m_sentLastRound = 0;
    size_t m_neighbourBudget = 0;
    std::deque<std::chrono::steady_clock::time_point> m_recentNew;  // within the window
    std::string m_failure;
};
