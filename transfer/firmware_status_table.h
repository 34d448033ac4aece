#pragma once
// The status numbers a device sends while it takes a firmware image: the log line of each and
// what it does to the upload. One table, read both for the log text and by the status loop.
#include <cstdint>

class CFirmwareStatusTable {
public:
    enum class Outcome { KeepWaiting, Failure, Success };
    enum class WaitEffect { Unchanged, Triple };

    struct Entry {
        int32_t number;
        const char* text;
        Outcome outcome;
        WaitEffect wait;
    };

    // The entry of `status`; every number not in the table shares the "Unknown!" entry.
    static const Entry& Find(int32_t status);
};
