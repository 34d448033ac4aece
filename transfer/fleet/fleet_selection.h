#pragma once
// The devices of a firmware upload to many devices, chosen from one scan: those named by DEVICE
// arguments (each device once, however many arguments name it; a DEVICE that did not answer
// stays in the list as not found), or every listed device whose version text matches a
// shell-style pattern (CGlobPattern).
// A chosen device that several replies disagree on (its MAC from several addresses, or its
// address from several MACs, since the job connects to the address) makes the whole choice
// ambiguous, so that nothing is sent.
#include <optional>
#include <string>
#include <vector>

#include "discovery/model/device_info.h"
#include "discovery/model/device_table.h"
#include "discovery/model/device_target.h"
#include "discovery/model/reply_log.h"

class CFleetSelection {
public:
    struct Entry {
        std::string mac;                    // as the list shows it; "-" when unknown
        std::string address;                // dotted; "-" when unknown
        std::optional<CDeviceInfo> device;  // none: the DEVICE did not answer
    };

    // false when one of them is ambiguous; `conflicts` then lists the replies, `refused` the
    // argument's text.
    bool ByTargets(const std::vector<CDeviceTarget>& targets, const CDeviceTable& table,
                   const CReplyLog& replies);
    bool ByVersion(const std::string& pattern, const CDeviceTable& table, const CReplyLog& replies);

    const std::vector<Entry>& Entries() const { return m_entries; }
    const std::vector<std::string>& Conflicts() const { return m_conflicts; }
    const std::string& Refused() const { return m_refused; }

private:
    // Adds the device the target names, once; false when it is ambiguous.
    bool AddTarget(const CDeviceTarget& target, const CDeviceTable& table,
                   const CReplyLog& replies);

    std::vector<Entry> m_entries;
    std::vector<std::string> m_conflicts;
    std::string m_refused;
};
