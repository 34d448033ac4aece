#pragma once
// One configure request: the request's block built from the settings and the password, and the
// scan that sends it and lists the replies. The table's warnings ("Wrong Password") go to a
// callback, not to a message box. The block is wiped once the scan has ended.
#include <cstdint>
#include <string>

#include "discovery/model/device_table.h"
#include "discovery/model/reply_log.h"
#include "discovery/model/wire_format.h"
#include "discovery/model/reply_log.h"
#include "discovery/scan/table_sink.h"

class CConfigureScan {
public:
    // The request's block for these settings (host order, `mac` 6 bytes in wire order) and a
    // password that fits the block; the caller wipes it after use.
    static NetConfigBlock Block(const uint8_t* mac, uint32_t ip, uint32_t netmask, uint32_t gateway,
                                const std::string& password);
    // Sends the request and waits for the scan's end, its rows in `table` and every reply in
    // `replies`; the table's warnings go to `warn` (on the scan's thread). false with the
    // reason when the scan could not run.
    static bool Run(const uint8_t* mac, uint32_t ip, uint32_t netmask, uint32_t gateway,
                    const std::string& password, CDeviceTable& table, CReplyLog& replies,
                    const CTableSink::Warn& warn, std::string* error);
};
