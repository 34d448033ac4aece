#pragma once
// Breaks a count of seconds since 1970 into UTC calendar fields, thread-safely.
#include <ctime>

namespace platform {

// False when the system cannot represent the time.
bool ToUtcTime(std::time_t seconds, std::tm* broken);

}  // namespace platform
