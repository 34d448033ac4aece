#pragma once
// The address of a device's own web page, which "Show in Browser" opens in both windows.
#include <cstdint>
#include <string>

// "http://A.B.C.D/" for the device at `ip` (host byte order).
std::string DevicePageAddress(uint32_t ip);
