#pragma once
// How one simulated device behaves on its TCP transfer port: the status replies that follow a
// firmware image, the configuration it serves (scrambled with its key), and fault knobs for
// tests. Read from the optional "transfer" object of a device's JSON object.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One 4-byte status reply, sent as the bytes stand after a pause.
struct SimStatusReply {
    uint8_t bytes[4] = {};
    int delayMs = 0;
};

struct SimTransferBehaviour {
    SimTransferBehaviour();

    // Firmware: replies after the image (default 2, 8, 9); closed at once instead when set.
    std::vector<SimStatusReply> statuses;
    bool closeInsteadOfStatus = false;
    // Directory where each received image is stored as firmware-<ip>.bin ("" keeps none).
    std::string storeDirectory;

    // Configuration download.
    // Shared between copies of the device, so a lookup never copies a large configuration.
    std::shared_ptr<const std::vector<uint8_t>> configuration;
    void SetConfiguration(std::vector<uint8_t> bytes);
    uint32_t key = 0x5A17C3E9u;
    bool badChecksum = false;                // the checksum field is off by one
    bool badReplyTerminator = false;         // byte 37 of the reply header is not 0
    int64_t cutPayloadAfter = -1;            // payload bytes sent before closing; -1 sends all
    int stallMs = 0;                         // pause in the middle of the payload
    std::optional<uint32_t> declaredLength;  // replaces the reply header's length field
};

// Status reply with `status` written as 32-bit little-endian.
SimStatusReply MakeStatusReply(int32_t status, int delayMs = 0);
// The generated configuration of "config_size": byte i is (i * 7 + i / 256) mod 256.
std::vector<uint8_t> GeneratedConfiguration(size_t size);

// Reads the optional "transfer" object of one device's JSON object into `out`.
bool ParseTransferBehaviour(const nlohmann::json& device, SimTransferBehaviour* out,
                            std::string* error);
