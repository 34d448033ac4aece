#pragma once
// The endpoint overrides that keep a kandrel-cli run of a test on loopback: the request goes to
// 127.255.255.255 at the simulator's port, from any free local port.
#include <string>
#include <utility>
#include <vector>

// `argv` with the overrides and `port` appended.
inline std::vector<std::string> WithLoopbackEndpoints(std::vector<std::string> argv,
                                                      const std::string& port) {
    for (const char* option : {"--broadcast", "127.255.255.255", "--local-port", "0", "--port"})
        argv.emplace_back(option);
    argv.push_back(port);
    return argv;
}
