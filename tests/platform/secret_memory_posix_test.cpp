// Core dumps off while a CSecretMemory lives, and the former state after it (Linux).
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>

#include "platform/secret_memory.h"

namespace {

TEST(SecretMemoryTest, NoCoreDumpsWhileHeldAndTheFormerStateAfter) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &before), 0);
    // The process must be dumpable at the start, or the last check could not show that this state
    // came back.
    ASSERT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    {
        const platform::CSecretMemory held;
        EXPECT_TRUE(platform::CSecretMemory::CoreDumpsOff());
        rlimit during{};
        ASSERT_EQ(getrlimit(RLIMIT_CORE, &during), 0);
        // Only the soft limit is checked; a lowered hard limit could not be raised again without
        // privilege.
        EXPECT_EQ(during.rlim_cur, 0u);
    }
    EXPECT_FALSE(platform::CSecretMemory::CoreDumpsOff());
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
}

}  // namespace
