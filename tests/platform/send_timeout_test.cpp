// SetSendTimeout: the bound reaches the socket as given, and a socket that is not one fails.
#include <gtest/gtest.h>

#include "platform/socket_api.h"
#include "platform/socket_handle.h"
#include "tests/platform/send_timeout_probe.h"

namespace {

struct TimeoutCase {
    const char* name;
    long seconds;
    long microseconds;
};

TEST(SendTimeout, ReachesTheSocketAsGiven) {
    const TimeoutCase cases[] = {
        {"seconds and a few microseconds", 3, 5},
        {"microseconds only", 0, 250000},
        {"whole seconds", 7, 0},
    };
    for (const TimeoutCase& c : cases) {
        platform::CSocketHandle s(platform::CreateTcpSocket());
        ASSERT_TRUE(s.IsValid()) << c.name;
        EXPECT_EQ(platform::SetSendTimeout(s.Get(), c.seconds, c.microseconds), 0) << c.name;
        const long kept = ReadSendTimeoutMicroseconds(s.Get());
        ASSERT_GE(kept, 0) << c.name;
        // The system keeps the bound in its own ticks (Windows: whole milliseconds, rounded
        // up): equal to within one tick (at most 10 ms), never shorter.
        const long given = c.seconds * 1000000 + c.microseconds;
        EXPECT_GE(kept, given) << c.name;
        EXPECT_LE(kept, given + 10000) << c.name;
    }
}

TEST(SendTimeout, FailsOnAClosedSocket) {
    const platform::SOCKET s = platform::CreateTcpSocket();
    ASSERT_NE(s, platform::kInvalidSocket);
    ASSERT_EQ(platform::CloseSocket(s), 0);
    EXPECT_EQ(platform::SetSendTimeout(s, 1, 0), platform::kSocketError);
}

}  // namespace
