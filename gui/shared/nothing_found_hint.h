#pragma once
// The status line's hint when a scan listed nothing: why that may be, naming the UDP ports in
// use (they differ from the devices' default under --port and --local-port).
#include <cstdint>
#include <string>

class CNothingFoundHint {
public:
    // `devicePort` is where requests go; `localPort` where replies come back, 0 for any free one.
    static std::string For(uint16_t devicePort, uint16_t localPort);
    // For the endpoints in force in this process.
    static std::string ForThisProcess();
};
