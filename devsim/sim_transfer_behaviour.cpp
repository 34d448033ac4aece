/*
 * Turns a device's optional "transfer" JSON object into the settings for its TCP port, and builds
 * the status replies and configuration bytes they hold. ParseTransferBehaviour fills a local
 * object that starts from the defaults and hands it over only after every key was accepted, so a
 * failed parse leaves the caller's object as it was. An unknown key or a value of the wrong type
 * fails the whole parse with a message.
 */
#include "devsim/sim_transfer_behaviour.h"

#include <limits>

namespace {

const char kDefaultConfiguration[] = "name=simulated device\nmode=default\n";

// Pairs up digits of either case, high digit first. Spaces and colons are skipped anywhere, even
// inside a pair: "0A:ff" and "0 Aff" both give 10, 255. Empty text succeeds with no bytes, and
// `out` is written only on success.
bool ParseHex(const std::string& text, std::vector<uint8_t>* out) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (c == ' ' || c == ':') continue;
        if (digit < 0) return false;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    // A digit without its partner is an error, as in "0A:f".
    if (high >= 0) return false;
    *out = std::move(bytes);
    return true;
}

// Both bounds are inclusive. A JSON number written with a fraction, such as 2.0, is not an integer
// here and is refused.
bool WholeNumber(const nlohmann::json& value, int64_t low, int64_t high, int64_t* out) {
    if (!value.is_number_integer()) return false;
    const auto number = value.get<int64_t>();
    if (number < low || number > high) return false;
    *out = number;
    return true;
}

// Accepts a bare number such as 8, or an object such as {"status": 8, "delay_ms": 500}, where
// "bytes" may stand in for "status" to send four arbitrary bytes.
bool ParseStatus(const nlohmann::json& entry, SimStatusReply* out, std::string* error) {
    int64_t number = 0;
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (WholeNumber(entry, kMin, kMax, &number)) {
        *out = MakeStatusReply(static_cast<int32_t>(number));
        return true;
    }
    if (!entry.is_object()) {
        *error = "transfer status " + entry.dump() + " needs a number or an object";
        return false;
    }
    SimStatusReply reply;
    bool haveValue = false;
    for (const auto& [key, value] : entry.items()) {
        if (key == "status" && WholeNumber(value, kMin, kMax, &number)) {
            // MakeStatusReply builds a fresh reply, so the delay read so far is passed along. The
            // JSON library iterates keys alphabetically, which puts "delay_ms" before "status";
            // without this the delay would be lost. For the same reason "status" overrides "bytes"
            // when both are given.
            reply = MakeStatusReply(static_cast<int32_t>(number), reply.delayMs);
            haveValue = true;
        } else if (key == "bytes" && value.is_string()) {
            std::vector<uint8_t> bytes;
            if (!ParseHex(value.get<std::string>(), &bytes) || bytes.size() != 4) {
                *error = "transfer status bytes must be 4 hexadecimal pairs";
                return false;
            }
            for (size_t i = 0; i < 4; ++i) reply.bytes[i] = bytes[i];
            haveValue = true;
        } else if (key == "delay_ms" && WholeNumber(value, 0, 3600000, &number)) {
            reply.delayMs = static_cast<int>(number);
        } else {
            *error = "bad transfer status key or value: " + key;
            return false;
        }
    }
    if (!haveValue) {
        *error = "transfer status " + entry.dump() + " has no status or bytes";
        return false;
    }
    *out = reply;
    return true;
}

}  // namespace

// The `- 1` leaves the string's terminating zero out of the served bytes.
SimTransferBehaviour::SimTransferBehaviour()
    : statuses{MakeStatusReply(2), MakeStatusReply(8), MakeStatusReply(9)},
      configuration(std::make_shared<const std::vector<uint8_t>>(
          kDefaultConfiguration, kDefaultConfiguration + sizeof kDefaultConfiguration - 1)) {}

void SimTransferBehaviour::SetConfiguration(std::vector<uint8_t> bytes) {
    // Points to a new buffer instead of changing the shared one, so device copies already being
    // served keep their old configuration intact.
    configuration = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

SimStatusReply MakeStatusReply(int32_t status, int delayMs) {
    SimStatusReply reply;
    const auto value = static_cast<uint32_t>(status);
    // Lowest byte first: 258 becomes 02 01 00 00, and -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i) reply.bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    reply.delayMs = delayMs;
    return reply;
}

std::vector<uint8_t> GeneratedConfiguration(size_t size) {
    std::vector<uint8_t> bytes(size);
    // Since 256 * 7 is a multiple of 256, the first term alone would repeat every 256 bytes.
    // Adding i / 256 makes neighbouring blocks differ: byte 0 is 0, byte 256 is 1.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

bool ParseTransferBehaviour(const nlohmann::json& device, SimTransferBehaviour* out,
                            std::string* error) {
    SimTransferBehaviour parsed;
    // A device without the object is valid and gets the defaults.
    if (!device.is_object() || !device.contains("transfer")) {
        *out = parsed;
        return true;
    }
    const nlohmann::json& transfer = device.at("transfer");
    if (!transfer.is_object()) {
        *error = "\"transfer\" must be a JSON object";
        return false;
    }
    for (const auto& [key, value] : transfer.items()) {
        int64_t number = 0;
        bool ok = true;
        if (key == "statuses" && value.is_array()) {
            // A given list replaces the default replies; an empty one means that no status is
            // sent.
            parsed.statuses.clear();
            for (const auto& entry : value) {
                SimStatusReply reply;
                // ParseStatus has already written a message of its own, so the general one below
                // is bypassed.
                if (!ParseStatus(entry, &reply, error)) return false;
                parsed.statuses.push_back(reply);
            }
        } else if (key == "close_instead_of_status" && value.is_boolean()) {
            parsed.closeInsteadOfStatus = value.get<bool>();
        } else if (key == "store_dir" && value.is_string()) {
            parsed.storeDirectory = value.get<std::string>();
        } else if (key == "config_text" && value.is_string()) {
            // The three config keys set the same field. Keys arrive alphabetically, so
            // "config_text" wins over "config_size", which wins over "config_hex".
            const auto text = value.get<std::string>();
            parsed.SetConfiguration(std::vector<uint8_t>(text.begin(), text.end()));
        } else if (key == "config_hex" && value.is_string()) {
            std::vector<uint8_t> bytes;
            ok = ParseHex(value.get<std::string>(), &bytes);
            if (ok) parsed.SetConfiguration(std::move(bytes));
        } else if (key == "config_size" && WholeNumber(value, 0, 1LL << 30, &number)) {
            parsed.SetConfiguration(GeneratedConfiguration(static_cast<size_t>(number)));
        } else if (key == "key" && WholeNumber(value, 0, 0xFFFFFFFFLL, &number)) {
            parsed.key = static_cast<uint32_t>(number);
        } else if (key == "bad_checksum" && value.is_boolean()) {
            parsed.badChecksum = value.get<bool>();
        } else if (key == "bad_reply_byte37" && value.is_boolean()) {
            parsed.badReplyTerminator = value.get<bool>();
        } else if (key == "cut_payload_after" && WholeNumber(value, -1, 1LL << 32, &number)) {
            parsed.cutPayloadAfter = number;
        } else if (key == "stall_ms" && WholeNumber(value, 0, 3600000, &number)) {
            parsed.stallMs = static_cast<int>(number);
        } else if (key == "declared_length" && WholeNumber(value, 0, 0xFFFFFFFFLL, &number)) {
            // Zero is a real override here; only an absent key leaves the optional empty.
            parsed.declaredLength = static_cast<uint32_t>(number);
        } else {
            // Reached by unknown keys and also by known ones whose value failed the type or range
            // test in its condition.
            ok = false;
        }
        if (!ok) {
            *error = "bad transfer key or value: " + key;
            return false;
        }
    }
    *out = std::move(parsed);
    return true;
}
