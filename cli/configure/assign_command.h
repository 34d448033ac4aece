#pragma once
// kandrel-cli assign: gives many devices new network settings in one run, either consecutive
// addresses from --first-ip for the devices named by --mac (in that order) or listed as
// "<UNCONFIGURED>" (in MAC order), or the settings of a CSV file (--from). One password from
// `in` serves every device. A plain scan comes first; the plan is printed and checked as a
// whole, then each device is configured in turn and checked by the scan that follows.
// Returns 0 when every device of the plan took its settings, 1 when any did not (not found,
// "Wrong Password", no reply, another address) or no device was listed as "<UNCONFIGURED>",
// 2 for a usage error, an unreadable password or plan file, or a refused plan.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

int RunAssignCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                     std::ostream& out, std::ostream& err);
