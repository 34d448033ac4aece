/*
 * Turns the text of a plan file into a CAssignPlan. ReadFile loads the file within a size bound
 * and hands it to Parse, which drops a byte order mark, picks JSON or CSV by the first character
 * that is not blank and parses into a plan of its own. ParseCsv and ParseJson reduce a row or
 * record to four texts in kColumns order, and AddDevice checks those texts for both. The first
 * error ends the reading, and the caller's plan is assigned only after complete success.
 */
#include "cli/configure/assign_csv_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/cli_options.h"
#include "cli/configure/csv_records.h"
#include "cli/console/terminal_text.h"
#include "platform/address_text.h"
#include "platform/socket_api.h"

namespace {

// Bounds far above any real plan (65,536 devices take about 3 MB), so that /dev/zero or a huge
// file cannot fill memory.
constexpr size_t kFileMax = 16u << 20;
constexpr size_t kLineMax = 1024;
// How much of a bad field a message shows.
constexpr size_t kShownMax = 40;
const char kByteOrderMark[] = "\xEF\xBB\xBF";
// The columns a plan reads; the gateway may be left out.
const std::array<const char*, 4> kColumns = {"mac", "ip", "netmask", "gateway"};
// Counts from the front of kColumns, so the columns that must be present come first there;
// AddDevice also relies on the order mac, ip, netmask, gateway.
constexpr size_t kRequired = 3;

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A field as a message shows it: shortened, and escaped as device texts are on a terminal.
std::string Shown(const std::string& field) {
    // The cut comes before the escaping, so the bound counts the field's own bytes and an escape
    // is never cut in half.
    if (field.size() <= kShownMax) return CTerminalText::Safe(field);
    return CTerminalText::Safe(field.substr(0, kShownMax)) + "...";
}

bool Address(const std::string& name, const std::string& text, uint32_t* address,
             std::string* error) {
    if (platform::ParseIPv4(text.c_str(), address)) return true;
    *error = name + " '" + Shown(text) + "' is not a dotted IPv4 address";
    return false;
}

// One device's four texts (gateway may be empty) into the plan; false with the reason.
bool AddDevice(const std::array<std::string, 4>& texts, CAssignPlan* plan, std::string* error) {
    for (size_t i = 0; i < kRequired; ++i) {
        if (texts[i].empty()) {
            *error = std::string("the ") + kColumns[i] + " is empty";
            return false;
        }
    }
    uint8_t mac[6] = {};
    if (!ParseMacText(texts[0], mac)) {
        *error = "'" + Shown(texts[0]) + "' is not a MAC address";
        return false;
    }
    // An empty gateway skips the parse and stays 0, the value for none.
    uint32_t ip = 0, netmask = 0, gateway = 0;
    if (!Address("ip", texts[1], &ip, error) || !Address("netmask", texts[2], &netmask, error) ||
        (!texts[3].empty() && !Address("gateway", texts[3], &gateway, error))) {
        return false;
    }
    if (!plan->Add(mac, ip, netmask, gateway)) {
        *error = "the MAC " + Shown(texts[0]) + " is on an earlier row too";
        return false;
    }
    return true;
}

// Reads the records in order: the first one that is not blank must be the header, and each later
// one becomes a device. With the header "MAC,Name,IP,Netmask" `where` holds 0, 2, 3 and nothing,
// so the gateway texts stay empty. A file with just a header succeeds here with an empty plan,
// which Parse refuses.
bool ParseCsv(const std::string& text, CAssignPlan* plan, std::string* error) {
    std::vector<CCsvRecords::Record> records;
    if (!CCsvRecords::Parse(text, &records, error)) return false;
    std::array<std::optional<size_t>, 4> where;  // the column of each name
    bool header = false;
    size_t fieldCount = 0;  // every row has as many fields as the header
    for (const CCsvRecords::Record& record : records) {
        // A row of nothing but commas counts as blank too, and is skipped before its fields are
        // counted.
        const bool blank = std::all_of(record.fields.begin(), record.fields.end(),
                                       [](const std::string& f) { return Trimmed(f).empty(); });
        if (blank) continue;
        std::string reason;
        size_t length = 0;
        bool nul = false;
        for (const std::string& field : record.fields) {
            length += field.size() + 1;
            nul = nul || field.find('\0') != std::string::npos;
        }
        // `length` adds one for each field, which is one more than the commas: "a", "b" and "c"
        // give 6 for the 5 characters of "a,b,c". A row of 1024 thus gives 1025 and passes.
        if (length > kLineMax + 1) {  // the fields and the commas between them
            reason = "longer than " + std::to_string(kLineMax) + " characters";
        } else if (nul) {
            reason = "a field holds a NUL character";
        } else if (!header) {
            for (size_t column = 0; column < record.fields.size(); ++column) {
                const std::string name = Lower(Trimmed(record.fields[column]));
                for (size_t i = 0; i < kColumns.size(); ++i) {
                    // The first column of a name wins when the header repeats it.
                    if (name == kColumns[i] && !where[i]) where[i] = column;
                }
            }
            // The range stops before the gateway, so its column may be missing.
            header = std::all_of(where.begin(), where.begin() + kRequired,
                                 [](const auto& column) { return column.has_value(); });
            fieldCount = record.fields.size();
            if (!header) reason = "the first line must be a header naming mac, ip and netmask";
        } else {
            // A stray comma would shift the later columns, so a row with another count is refused,
            // not read in part.
            if (record.fields.size() != fieldCount) {
                const size_t count = record.fields.size();
                reason = "has " + std::to_string(count) + (count == 1 ? " field" : " fields") +
                         ", the header has " + std::to_string(fieldCount);
            } else {
                std::array<std::string, 4> texts;
                for (size_t i = 0; i < kColumns.size(); ++i) {
                    if (where[i] && *where[i] < record.fields.size())
                        texts[i] = Trimmed(record.fields[*where[i]]);
                }
                // The returned bool is not needed: AddDevice sets `reason` whenever it fails, and
                // the test below reads that.
                AddDevice(texts, plan, &reason);
            }
        }
        if (!reason.empty()) {
            *error = "line " + std::to_string(record.line) + ": " + reason;
            return false;
        }
    }
    return true;
}

// A JSON value of a record as text: a string trimmed, null or absent empty.
bool JsonText(const nlohmann::json& object, const char* key, std::string* text) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return true;
    if (!found->is_string()) return false;
    *text = Trimmed(found->get<std::string>());
    return true;
}

bool ParseJson(const std::string& text, CAssignPlan* plan, std::string* error) {
    // The false turns exceptions off; malformed text gives a discarded value instead.
    const nlohmann::json records = nlohmann::json::parse(text, nullptr, false);
    if (records.is_discarded() || !records.is_array()) {
        *error = "is not a JSON array of device records";
        return false;
    }
    for (size_t place = 0; place < records.size(); ++place) {
        std::array<std::string, 4> texts;
        std::string reason;
        if (!records[place].is_object()) reason = "is not an object";
        // The loop does not start for a record that is not an object, and it stops at the first
        // column that is not a text.
        for (size_t i = 0; i < kColumns.size() && reason.empty(); ++i) {
            if (!JsonText(records[place], kColumns[i], &texts[i]))
                reason = std::string("the ") + kColumns[i] + " is not a text";
        }
        if (reason.empty()) AddDevice(texts, plan, &reason);
        if (!reason.empty()) {
            *error = "record " + std::to_string(place + 1) + ": " + reason;
            return false;
        }
    }
    return true;
}

}  // namespace

bool CAssignCsvReader::Parse(const std::string& text, CAssignPlan* plan, std::string* error) {
    // Filled in place of *plan, so a failure at a late row leaves the caller's plan untouched.
    CAssignPlan read;
    const std::string body = text.compare(0, 3, kByteOrderMark) == 0 ? text.substr(3) : text;
    const size_t first = body.find_first_not_of(" \t\r\n");
    // A leading '{' also goes to the JSON parser, whose message then speaks of a missing array
    // rather than of a CSV header.
    const bool json = first != std::string::npos && (body[first] == '[' || body[first] == '{');
    if (!(json ? ParseJson(body, &read, error) : ParseCsv(body, &read, error))) return false;
    if (read.Empty()) {
        *error = "holds no device";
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
    // A shorter file ends the read with the fail flag set, so gcount gives its size. A full buffer
    // leaves the stream good and means the file passes the bound: 16,777,217 bytes against
    // 16,777,216.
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
    // Parse's reasons have no subject, so the path in front completes them: "plan.csv holds no
    // device".
    if (!Parse(text, plan, error)) {
        *error = path + " " + *error;
        return false;
    }
    return true;
}
