/*
 * Turns the text of a range into its first and last address, both included. Parse looks for a
 * slash before a dash and writes the range only after every check has passed, so a failed parse
 * sets the error and leaves the caller's range as it was.
 */
#include "discovery/scan/address_range.h"

#include "platform/address_text.h"
#include "platform/socket_api.h"

namespace {

bool ParsePrefix(const std::string& text, int* bits) {
    // Two digits at most keep the value below 100, so it cannot overflow; "08" is read as 8.
    if (text.empty() || text.size() > 2) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > 32) return false;
    *bits = value;
    return true;
}

}  // namespace

bool CAddressRange::Parse(const std::string& text, CAddressRange* range, std::string* error) {
    const size_t slash = text.find('/');
    const size_t dash = text.find('-');
    uint32_t first = 0;
    uint32_t last = 0;
    if (slash != std::string::npos) {
        int bits = 0;
        if (!platform::ParseIPv4(text.substr(0, slash).c_str(), &first) ||
            !ParsePrefix(text.substr(slash + 1), &bits)) {
            *error = "'" + text + "' is no range: give A.B.C.D/N with N from 0 to 32";
            return false;
        }
        const uint32_t mask = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
        first &= mask;
        last = first | ~mask;
        if (bits <= 30) {  // a network's own and its broadcast address hold no device
            ++first;
            --last;
        }
    } else if (dash != std::string::npos) {
        if (!platform::ParseIPv4(text.substr(0, dash).c_str(), &first) ||
            !platform::ParseIPv4(text.substr(dash + 1).c_str(), &last)) {
            *error = "'" + text + "' is no range: give A.B.C.D-E.F.G.H";
            return false;
        }
        // Equal ends pass as a range of one address; Count relies on last not being below first.
        if (last < first) {
            *error = "'" + text + "' ends before it starts";
            return false;
        }
    } else {
        *error = "'" + text + "' is no range: give A.B.C.D/N or A.B.C.D-E.F.G.H";
        return false;
    }
    *range = CAddressRange(first, last);
    return true;
}
