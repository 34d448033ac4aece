#pragma once
// Every reply of one scan in arrival order, also those whose row a later reply replaced: the
// device list keeps one row per MAC, but a MAC answered from two addresses, or a device that
// answered twice with different statuses, must still be seen.
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/model/device_info.h"

class CReplyLog {
public:
    struct Reply {
        std::string mac;  // as the list shows it
        uint32_t ip = 0;
        int32_t status = 0;
    };

    void Add(const CDeviceInfo& device);
    const std::vector<Reply>& Replies() const { return m_replies; }
    // The replies that carried this MAC text.
    std::vector<Reply> From(const std::string& mac) const;
    // True when this MAC answered from more than one address.
    bool HasSeveralAddresses(const std::string& mac) const;
    bool AnyStatus(const std::string& mac, int32_t status) const;
    // "02:00:00:00:00:01 at 10.0.0.1", one reply's line in a list of conflicts.
    static std::string Describe(const Reply& reply);
    // Describe of the first reply from each address this MAC answered from, in arrival order.
    std::vector<std::string> DescribeAddresses(const std::string& mac) const;

private:
    std::vector<Reply> m_replies;
};
