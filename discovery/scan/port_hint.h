#pragma once
// What to tell a user whose scan could not bind its UDP port: when another socket holds the
// port, that it is probably another scan (the window, or a second kandrel-cli scan or watch)
// and what to do about it.
#include <cstdint>
#include <string>

class CPortHint {
public:
    // The hint for `port` (without a line end), empty when the port is not held by another
    // socket now. Binds a socket of its own for a moment to find out.
    static std::string ForHeldPort(uint16_t port);
};
