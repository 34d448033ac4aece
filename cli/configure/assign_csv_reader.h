#pragma once
// Reads an assign plan from CSV: a header line "mac,ip,netmask,gateway", then one device per
// line. Fields may be padded with blanks; the gateway may be empty (no gateway, sent as
// 0.0.0.0); blank lines, a UTF-8 byte order mark and CR LF line ends are accepted. Any other
// line is an error that names its line number, and no plan is returned; so is a line longer than
// 1024 characters or one with a NUL in it. A file is read up to 16 MiB; a larger one is refused.
// Bad fields are echoed shortened and escaped.
#include <string>

#include "cli/configure/assign_plan.h"

class CAssignCsvReader {
public:
    // false with "line N: reason" for the first malformed line (or a file without devices).
    static bool Parse(const std::string& text, CAssignPlan* plan, std::string* error);
    // Reads the file whole and parses it; false with a one-line reason.
    static bool ReadFile(const std::string& path, CAssignPlan* plan, std::string* error);
};
