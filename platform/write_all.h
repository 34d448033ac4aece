#pragma once
// Writes every byte to a file descriptor, in as many calls as the system needs (interrupted
// calls are repeated, a call that writes nothing counts as a full disk). One loop per system
// for every file class. Returns 0 when all was written, else the errno value of the failure.
#include <cstdint>

namespace platform {

int WriteAll(int fd, const void* data, uint64_t count);

}  // namespace platform
