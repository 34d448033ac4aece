#pragma once
// One configure request for a console command: the request's block built from the settings and
// the password, and the scan that sends it and lists the replies. Box texts of the scan ("Wrong
// Password") go to the error stream. The block is wiped once the scan has ended.
#include <cstdint>
#include <ostream>
#include <string>

#include "discovery/model/device_table.h"
#include "discovery/model/reply_log.h"
#include "discovery/model/wire_format.h"

class CConfigureScan {
public:
    // The request's block for these settings (host order, `mac` 6 bytes in wire order) and a
    // password that fits the block; the caller wipes it after use.
    static NetConfigBlock Block(const uint8_t* mac, uint32_t ip, uint32_t netmask, uint32_t gateway,
                                const std::string& password);
    // Sends the request and waits for the scan's end, its rows in `table` and every reply in
    // `replies`; box texts go to `err` after `boxPrefix`. false with the reason when the
    // scan could not run.
    static bool Run(const uint8_t* mac, uint32_t ip, uint32_t netmask, uint32_t gateway,
                    const std::string& password, const std::string& boxPrefix, CDeviceTable& table,
                    CReplyLog& replies, std::ostream& err, std::string* error);
};
