#pragma once
// The DEVICE argument of a command: a MAC text (six hexadecimal pairs joined by ':' or '-', any
// case) or a dotted IPv4 address, and the search for its row in a scan's table.
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/model/device_table.h"
#include "discovery/model/reply_log.h"

class CDeviceTarget {
public:
    enum class Match { Found, NotFound, Ambiguous };

    // false with a one-line reason when `text` is neither a MAC nor an IP address.
    bool Parse(const std::string& text, std::string* error);

    const std::string& Text() const { return m_text; }
    bool ByIp() const { return m_bByIp; }
    // The MAC as the list shows it ("02:00:00:00:00:AB"); empty when the target is an address.
    const std::string& MacText() const { return m_mac; }
    // True when the record is the one this target names.
    bool Matches(const CDeviceInfo& device) const;
    // The first row that matches, or -1.
    int FindRow(const CDeviceTable& table) const;
    // The one row this target names, judged by every reply of the scan (`replies`), not only
    // by the rows that the table kept. Ambiguous when several MACs answered from its address,
    // or when its MAC answered from more than one address; `conflicts` then holds a line for
    // each MAC and address that answered.
    Match Resolve(const CDeviceTable& table, const CReplyLog& replies, int* row,
                  std::vector<std::string>* conflicts) const;

private:
    std::string m_text;
    std::string m_mac;
    uint32_t m_ip = 0;
    bool m_bByIp = false;
};
