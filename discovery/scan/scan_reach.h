#pragma once
// What a scan's request reaches: with no choice made, every interface that can broadcast; or the
// named interfaces only; or, with address ranges, each address of the ranges by unicast at a
// paced rate (no broadcast then). The front end sets it for the process before a scan, as it sets
// the endpoints; a configure scan goes out of the one interface its device was seen on.
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/scan/address_range.h"

class CScanReach {
public:
    static constexpr int kDefaultRate = 1000;  // requests per second of a range search
    static constexpr int kMaxRate = 1000000;
    static constexpr uint64_t kMaxAddresses = 65536;  // all ranges of one search together

    CScanReach() = default;
    ~CScanReach() = default;

    std::vector<std::string> interfaces;  // names; empty: every interface able to broadcast
    std::vector<CAddressRange> ranges;    // not empty: a unicast search instead of a broadcast
    int rate = kDefaultRate;

    uint64_t AddressCount() const;
    // Adds a range text ("A.B.C.D/N" or "A.B.C.D-E.F.G.H"); false with a one-line reason when
    // it is malformed or the ranges would hold more than kMaxAddresses addresses.
    bool AddRange(const std::string& text, std::string* error);
    // Parses a rate of 1 to kMaxRate requests per second.
    static bool ParseRate(const std::string& text, int* rate);
    // False with a one-line reason when the ranges cannot all be asked at this rate within the
    // scan's listening bound (CScanLimits): a search must not outlast every bound.
    bool FitsListeningBound(std::string* error) const;

    // The reach in force for this process (by value; safe on any thread).
    static CScanReach Current();
    static void SetCurrent(const CScanReach& reach);
    // The next configure scan goes out of this interface only (empty: as the reach says); used
    // once, by the configure scan that TakeForScan hands it to.
    static void SetConfigureInterface(const std::string& name);
    // The reach of a scan that starts now: Current(), narrowed for a configure scan (`configure`
    // true) to its device's interface, without ranges, since a configure request is a broadcast.
    static CScanReach TakeForScan(bool configure);
};
