/*
 * Turns a scan's replies into refusal lines for the MACs that answered from several addresses.
 * Allows prints what Refusal returns, and both treat an empty list as permission to send.
 */
#include "discovery/assign/spoof_check.h"

std::vector<std::string> CSpoofCheck::Refusal(const CReplyLog& replies,
                                              const std::vector<std::string>& macs,
                                              const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& mac : macs) {
        if (!replies.HasSeveralAddresses(mac)) continue;
        // The addresses have to precede the refusal, whose text says "listed above".
        for (const std::string& line : replies.DescribeAddresses(mac)) lines.push_back("  " + line);
        lines.push_back(prefix + "refused: " + mac +
                        " answered from more than one address (listed above); nothing sent");
    }
    return lines;
}

bool CSpoofCheck::Allows(const CReplyLog& replies, const std::vector<std::string>& macs,
                         const std::string& prefix, std::ostream& err) {
    const std::vector<std::string> lines = Refusal(replies, macs, prefix);
    for (const std::string& line : lines) err << line << "\n";
    return lines.empty();
}
