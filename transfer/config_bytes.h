#pragma once
// The buffer of a downloaded configuration: C heap memory, so that it can grow in place
// (realloc) while the payload arrives and is handed over without a second copy.
#include <cstdint>
#include <cstdlib>
#include <memory>

struct CFreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

using ConfigBytes = std::unique_ptr<uint8_t[], CFreeBytes>;
