/*
 * Reads and writes the kernel's cap through its /proc file.
 */
#include "bench/rmem_max.h"

#include <fstream>

namespace {

const char kRmemMaxPath[] = "/proc/sys/net/core/rmem_max";

}  // namespace

long ReadRmemMax() {
    long value = -1;
    std::ifstream(kRmemMaxPath) >> value;
    return value;
}

bool WriteRmemMax(long value) {
    std::ofstream file(kRmemMaxPath);
    file << value << "\n";
    // Closing flushes the value to the kernel before the read-back.
    file.close();
    return ReadRmemMax() == value;
}
