#pragma once
// The reference for the transfer benchmarks: a plain TCP sender and receiver on loopback that
// move the same bytes as the tool, with nothing but send/recv (and the file I/O the tool does).
#include <cstddef>
#include <string>

class CPlainTcpLink {
public:
    // Reads `path` into memory and sends it to a receiver that drops the bytes; seconds taken.
    static double Upload(const std::string& path);
    // Sends `bytes` from memory to a receiver that keeps them, writes them to `path`
    // and syncs the file.
    static double Download(size_t bytes, const std::string& path);
};
