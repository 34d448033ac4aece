#pragma once
// The kernel's cap on a socket's receive buffer (net.core.rmem_max), which the benchmarks set
// for some runs as root and put back afterwards.

constexpr long kDefaultRmem = 212992;  // the kernel's default net.core.rmem_max

// The cap now, or -1 when it cannot be read.
long ReadRmemMax();
// Sets the cap (root only); true when it now reads `value`.
bool WriteRmemMax(long value);
