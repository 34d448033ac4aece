#pragma once
// The transfer commands of kandrel-cli: "firmware-upload", "config-download" and
// "config-upload", each with DEVICE (a MAC text in any case, or an IP address) and FILE. A scan
// finds the device, the transfer job runs, and every log line is printed as it comes.
// `progress` is where a firmware upload's or a configuration download's progress line goes when
// standard error is a terminal (null otherwise); --no-progress turns it off.
// Returns 0 when the transfer did its job, 1 when it did not, 2 for a usage error.
#include <ostream>
#include <string>
#include <vector>

int RunTransferCommand(const std::string& command, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err, std::ostream* progress = nullptr);
