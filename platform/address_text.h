#pragma once
// The texts of IPv4 and MAC addresses, one formatter and one reader each for the whole tool: the
// list, the transfer log, the command line, the web page address and the configure request.
#include <cstdint>
#include <string>

// "a.b.c.d" in decimal, most significant byte first; "0.0.0.0" for 0.
std::string DottedAddress(uint32_t address);
// The six bytes of `mac` as two upper-case hex digits each, joined by `separator`
// ("02:00:00:04:00:01").
std::string MacText(const uint8_t* mac, char separator = ':');
// Reads a MAC text: six hexadecimal pairs joined by ':' or '-' (the same one throughout), either
// case. false for anything else, leaving `mac` unspecified.
bool ParseMacText(const std::string& text, uint8_t* mac);

namespace platform {

// Parses a dotted IPv4 address ("192.168.1.20") into host order; false for anything else.
bool ParseIPv4(const char* text, uint32_t* address);

}  // namespace platform
