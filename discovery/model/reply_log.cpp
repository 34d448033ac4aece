/*
 * Keeps the replies in one growing vector and answers questions about a MAC by walking it from the
 * start, comparing the MAC text exactly. HasSeveralAddresses and DescribeAddresses work on the
 * copy that From makes, while AnyStatus tests the log directly.
 */
#include "discovery/model/reply_log.h"

#include <algorithm>

void CReplyLog::Add(const CDeviceInfo& device) {
    m_replies.push_back({device.GetMacText(), device.GetIp(), device.GetStatus()});
}

std::vector<CReplyLog::Reply> CReplyLog::From(const std::string& mac) const {
    std::vector<Reply> found;
    std::copy_if(m_replies.begin(), m_replies.end(), std::back_inserter(found),
                 [&](const Reply& reply) { return reply.mac == mac; });
    return found;
}

bool CReplyLog::HasSeveralAddresses(const std::string& mac) const {
    const std::vector<Reply> replies = From(mac);
    // Comparing with the first reply is enough: if none differs from it, all are equal. Without
    // replies the lambda does not run, so front() is not called on an empty vector.
    return std::any_of(replies.begin(), replies.end(),
                       [&](const Reply& reply) { return reply.ip != replies.front().ip; });
}

bool CReplyLog::AnyStatus(const std::string& mac, int32_t status) const {
    return std::any_of(m_replies.begin(), m_replies.end(), [&](const Reply& reply) {
        return reply.mac == mac && reply.status == status;
    });
}

std::vector<std::string> CReplyLog::DescribeAddresses(const std::string& mac) const {
    std::vector<uint32_t> seen;
    std::vector<std::string> lines;
    for (const Reply& reply : From(mac)) {
        if (std::find(seen.begin(), seen.end(), reply.ip) != seen.end()) continue;
        seen.push_back(reply.ip);
        lines.push_back(Describe(reply));
    }
    return lines;
}

std::string CReplyLog::Describe(const Reply& reply) {
    return reply.mac + " at " + CDeviceInfo::FormatAddress(reply.ip);
}
