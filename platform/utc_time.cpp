/*
 * The two systems' calls take their arguments in opposite order and signal failure differently.
 */
#include "platform/utc_time.h"

namespace platform {

bool ToUtc(std::time_t seconds, std::tm* broken) {
#ifdef _WIN32
    return gmtime_s(broken, &seconds) == 0;
#else
    return gmtime_r(&seconds, broken) != nullptr;
#endif
}

}  // namespace platform
