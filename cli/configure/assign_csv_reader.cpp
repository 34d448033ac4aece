#include "cli/configure/assign_csv_reader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console/terminal_text.h"
#include "platform/address_text.h"
#include "platform/socket_api.h"

namespace {

const char kHeader[] = "mac,ip,netmask,gateway";
// Bounds far above any real plan (65,536 devices take about 3 MB), so that /dev/zero or a huge
// file cannot fill memory.
constexpr size_t kFileMax = 16u << 20;
constexpr size_t kLineMax = 1024;
// How much of a bad field a message shows.
constexpr size_t kShownMax = 40;
const char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(Trimmed(field));
    if (!line.empty() && line.back() == ',') fields.emplace_back();  // an empty last field
    return fields;
}

// A field as a message shows it: shortened, and escaped as device texts are on a terminal.
std::string Shown(const std::string& field) {
    if (field.size() <= kShownMax) return CTerminalText::Safe(field);
    return CTerminalText::Safe(field.substr(0, kShownMax)) + "...";
}

bool Address(const std::string& name, const std::string& text, uint32_t* address,
             std::string* error) {
    if (platform::ParseIPv4(text.c_str(), address)) return true;
    *error = name + " '" + Shown(text) + "' is not a dotted IPv4 address";
    return false;
}

// The header's names in any case, each may be padded with blanks.
bool IsHeader(const std::string& line) {
    std::string words;
    for (const std::string& field : Fields(line)) words += (words.empty() ? "" : ",") + field;
    std::transform(words.begin(), words.end(), words.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return words == kHeader;
}

// One device line into the plan; false with the reason (without the line number).
bool ParseDevice(const std::string& line, CAssignPlan* plan, std::string* error) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() != 4) {
        *error =
            "needs 4 fields (" + std::string(kHeader) + "), not " + std::to_string(fields.size());
        return false;
    }
    uint8_t mac[6] = {};
    if (!ParseMacText(fields[0], mac)) {
        *error = "'" + Shown(fields[0]) + "' is not a MAC address";
        return false;
    }
    uint32_t ip = 0, netmask = 0, gateway = 0;
    if (!Address("ip", fields[1], &ip, error) || !Address("netmask", fields[2], &netmask, error)) {
        return false;
    }
    if (!fields[3].empty() && !Address("gateway", fields[3], &gateway, error)) return false;
    if (!plan->Add(mac, ip, netmask, gateway)) {
        *error = "the MAC " + fields[0] + " is on an earlier line too";
        return false;
    }
    return true;
}

}  // namespace

bool CAssignCsvReader::Parse(const std::string& text, CAssignPlan* plan, std::string* error) {
    CAssignPlan read;
    std::istringstream in(text.compare(0, 3, kByteOrderMark) == 0 ? text.substr(3) : text);
    std::string line;
    bool header = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trimmed(line).empty()) continue;
        std::string reason;
        if (line.size() > kLineMax) {
            reason = "longer than " + std::to_string(kLineMax) + " characters";
        } else if (line.find('\0') != std::string::npos) {
            reason = "a field holds a NUL character";
        } else if (header) {
            ParseDevice(line, &read, &reason);
        } else if (!(header = IsHeader(line))) {
            reason = "the first line must be the header '" + std::string(kHeader) + "'";
        }
        if (!reason.empty()) {
            *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    if (read.Empty()) {
        *error = "no device lines after the header '" + std::string(kHeader) + "'";
        return false;
    }
    *plan = read;
    return true;
}

bool CAssignCsvReader::ReadFile(const std::string& path, CAssignPlan* plan, std::string* error) {
    std::error_code ignored;
    std::ifstream file(path, std::ios::binary);
    // At most one byte more than the bound is read, whatever the file is (/dev/zero, a FIFO).
    std::string text(kFileMax + 1, '\0');
    if (file) file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(file ? text.size()
                     : static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    // A folder opens on some systems and then reads as nothing.
    if (!file.is_open() || file.bad() || std::filesystem::is_directory(path, ignored)) {
        *error = "cannot read " + path;
        return false;
    }
    if (text.size() > kFileMax) {
        *error = path + " is larger than " + std::to_string(kFileMax) + " bytes";
        return false;
    }
    if (!Parse(text, plan, error)) {
        *error = path + " " + *error;
        return false;
    }
    return true;
}
