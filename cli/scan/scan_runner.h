#pragma once
// Runs one discovery scan for a console command and waits for it to end (CBlockingScan), with
// the progress line of a range search on a terminal.
#include <ostream>
#include <string>

#include "discovery/model/device_table.h"
#include "discovery/model/reply_log.h"
#include "discovery/model/wire_format.h"
#include "discovery/model/reply_log.h"

// Runs one scan (plain when `block` is null), waits until it ends and leaves its rows in
// `table`. false with a reason when the socket could not be opened, bound or sent on, or when
// the scan could not start. `replies`, when given, records every reply as it came. `progress`,
// when given (a terminal), shows how far a range search has come while it runs.
bool RunBlockingScan(const NetConfigBlock* block, CDeviceTable& table, std::string* error,
                     CReplyLog* replies = nullptr, std::ostream* progress = nullptr);
