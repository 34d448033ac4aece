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
    // True when none of `macs` answered from more than one address in `replies`; otherwise
    // writes the addresses of each such MAC and one refusal line after `prefix` to `err`.
    static bool Allows(const CReplyLog& replies, const std::vector<std::string>& macs,
                       const std::string& prefix, std::ostream& err);
};
