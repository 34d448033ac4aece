#pragma once
// The process's resident memory, for the per-device memory figures.
#include <unistd.h>

#include <cstdio>

// Resident bytes of this process now; 0 when /proc cannot be read.
inline long ResidentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}
