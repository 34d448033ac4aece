#pragma once
// Seconds since 1970 broken down as universal time, with each system's reentrant call.
#include <ctime>

namespace platform {

// Fills `broken` with `seconds` as UTC; false when the system cannot represent it.
bool ToUtc(std::time_t seconds, std::tm* broken);

}  // namespace platform
