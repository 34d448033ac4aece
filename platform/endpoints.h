#pragma once
// Where discovery requests go and which ports the tool and the devices use. The defaults are the
// devices' own; front ends override them with --broadcast, --port and --local-port.
#include <cstdint>
#include <string>

namespace platform {

struct CEndpoints {
    static constexpr uint16_t kDefaultPort = 1532;

    uint32_t broadcast = 0xFFFFFFFFu;  // 255.255.255.255, host order
    uint16_t devicePort = kDefaultPort;
    uint16_t localPort = kDefaultPort;  // 0: any free port

    // Applies one option ("--broadcast", "--port" or "--local-port") with its value. Returns
    // false with a one-line message in `error` for an unknown option or a bad value.
    bool ApplyOption(const std::string& name, const std::string& value, std::string* error);
    static bool IsEndpointOption(const std::string& name);
};

// The endpoints in force for this process; set by the front end before the first scan.
extern CEndpoints g_endpoints;

}  // namespace platform
