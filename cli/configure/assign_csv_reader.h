#pragma once
// Reads an assign plan from a file a technician edited: CSV whose header names the columns (the
// scan's own export, or the short form "mac,ip,netmask,gateway"; names in any case, columns in
// any order, other columns ignored, RFC 4180 quoting), or the JSON array of device records that
// `scan --format json` writes. `ip` is each device's new address; an empty or absent gateway
// means none (sent as 0.0.0.0). Blank lines, a UTF-8 byte order mark and CR LF are accepted.
// Any malformed row is an error that names its line (its place in JSON), and no plan is returned;
// so is a row longer than 1024 characters or one with a NUL in it. A file is read up to 16 MiB;
// a larger one is refused. Bad fields are echoed shortened and escaped.
#include <string>

#include "discovery/assign/assign_plan.h"

class CAssignCsvReader {
public:
    // false with "line N: reason" for the first malformed row (or a file without devices).
    static bool Parse(const std::string& text, CAssignPlan* plan, std::string* error);
    // Reads the file whole and parses it; false with a one-line reason.
    static bool ReadFile(const std::string& path, CAssignPlan* plan, std::string* error);
};
