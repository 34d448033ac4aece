#pragma once
// The text configure --dry-run prints: the request it would send, with the password masked.
#include <string>

#include "discovery/model/wire_format.h"
#include "platform/endpoints.h"

class CRequestPreview {
public:
    static constexpr const char* kMaskedPassword = "********";

    // Where a request goes: "to       ADDRESS:PORT (udp)\n".
    static std::string Destination(const platform::CEndpoints& endpoints);
    // One line per field of the block, and where the request would go.
    static std::string Text(const NetConfigBlock& block, const platform::CEndpoints& endpoints);
};
