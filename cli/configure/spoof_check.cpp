#include "cli/configure/spoof_check.h"

bool CSpoofCheck::Allows(const CReplyLog& replies, const std::vector<std::string>& macs,
                         const std::string& prefix, std::ostream& err) {
    bool allowed = true;
    for (const std::string& mac : macs) {
        if (!replies.HasSeveralAddresses(mac)) continue;
        for (const std::string& line : replies.DescribeAddresses(mac)) err << "  " << line << "\n";
        err << prefix << "refused: " << mac
            << " answered from more than one address (listed above); nothing sent\n";
        allowed = false;
    }
    return allowed;
}
