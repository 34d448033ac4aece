#pragma once
// The device's side of the discovery protocol, written apart from the tool's own code: reading
// a request (plain or configure) and writing a reply datagram.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devsim/sim_device.h"

namespace sim {

inline constexpr uint16_t kDefaultPort = 1532;
inline constexpr char kRequestMagic[] = "TELDRAKO QUORVELIN 1999 ";
inline constexpr size_t kRequestMagicSize = 24;
inline constexpr size_t kRequestSize = 524;
inline constexpr size_t kReplyFieldsEnd = 210;  // the reply's last field ends here
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusWrongPassword = 101;

// What a request asks; the settings only for the configure form.
struct SimRequest {
    bool configure = false;
    std::string password;
    std::string macText;  // as sent: "02.00.00.00.00.01"
    uint8_t mac[6] = {};
    bool macValid = false;
    uint32_t ip = 0;
    uint32_t netmask = 0;
    uint32_t gateway = 0;
    bool addressesValid = false;
};

// false when the datagram is no request (it does not begin with the magic).
bool ParseSimRequest(const uint8_t* data, size_t length, SimRequest* out);
// The device's reply with `status`, device.reply.length bytes long.
std::vector<uint8_t> BuildSimReply(const SimDevice& device, int status);
// A datagram that is no reply.
std::vector<uint8_t> BuildJunkDatagram();

// Six hexadecimal pairs separated by ':', '.' or '-' (either case).
bool ParseMacText(const std::string& text, uint8_t* mac);
std::string MacText(const uint8_t* mac);  // "02:00:00:00:00:01"
bool ParseAddress(const std::string& text, uint32_t* address);
std::string AddressText(uint32_t address);  // "192.168.1.20", also for 0

}  // namespace sim
