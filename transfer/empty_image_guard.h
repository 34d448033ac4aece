#pragma once
// Refuses to flash an empty firmware image: a device told to take 0 bytes may erase its flash
// and be left without firmware. The refusal is one log line, and no connection is made.
#include <cstdint>

class CTransferLog;

class CEmptyImageGuard {
public:
    static constexpr const char* kRefusalLine = "Error: Firmware file is empty, nothing to upload!";

    // True (after logging the refusal) when `mode` is a firmware upload of `length` 0 bytes.
    static bool Refuses(int32_t mode, int32_t length, CTransferLog& log);
};
