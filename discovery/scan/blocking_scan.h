#pragma once
// Runs one discovery scan from a worker of its own (a command, a dialog's job thread) and waits
// for its end: the command line's commands and the window's fleet dialogs scan through it.
#include <functional>
#include <string>

#include "discovery/model/device_table.h"
#include "discovery/model/wire_format.h"
#include "discovery/model/reply_log.h"
#include "discovery/scan/table_sink.h"

class CBlockingScan {
public:
    // Runs one scan (plain when `block` is null), waits until it ends and leaves its rows in
    // `table`. false with a reason (and a hint when another program holds the UDP port) when
    // the socket could not be opened, bound or sent on, or another scan is running.
    // `replies`, when given, records every reply as it came; `warn`, when given, takes the
    // table's warnings in place of the message box; `tick`, when given, runs every 200 ms
    // while the scan goes on.
    static bool Run(const NetConfigBlock* block, CDeviceTable& table, std::string* error,
                    CReplyLog* replies = nullptr, const CTableSink::Warn& warn = {},
                    const std::function<void()>& tick = {});
};
