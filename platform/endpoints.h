#pragma once
// Where discovery requests go and which ports the tool and the devices use. The defaults are the
// devices' own; front ends override them from their options.
#include <cstdint>

namespace platform {

struct CEndpoints {
    static constexpr uint16_t kDefaultPort = 1532;

    uint32_t broadcast = 0xFFFFFFFFu;  // 255.255.255.255, host order
    uint16_t devicePort = kDefaultPort;
    uint16_t localPort = kDefaultPort;  // 0: any free port
};

// The endpoints in force for this process; set by the front end before the first scan.
extern CEndpoints g_endpoints;

}  // namespace platform
