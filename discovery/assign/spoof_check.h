#pragma once
// The check every configure path makes before anything is sent: a MAC that answered the scan
// from more than one address may be a device that another one imitates, and the request (with
// the password) would reach both. Such a MAC is refused; --force does not override it, as it
// overrides only the checks of the settings.
#include <ostream>
#include <string>
#include <vector>

#include "discovery/model/reply_log.h"

class CSpoofCheck {
public:
    // Empty when none of `macs` answered from more than one address in `replies`; otherwise,
    // for each such MAC, its addresses ("  02:00:00:00:00:01 at 10.0.0.1") and one refusal line
    // after `prefix`.
    static std::vector<std::string> Refusal(const CReplyLog& replies,
                                            const std::vector<std::string>& macs,
                                            const std::string& prefix);
    // True when Refusal is empty; otherwise writes its lines to `err`.
    static bool Allows(const CReplyLog& replies, const std::vector<std::string>& macs,
                       const std::string& prefix, std::ostream& err);
};
