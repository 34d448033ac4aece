#include "platform/secret_memory.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <string>

namespace {

TEST(SecretMemoryTest, NoCoreDumpsWhileHeldAndTheFormerStateAfter) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &before), 0);
    ASSERT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    {
        const platform::CSecretMemory held;
        EXPECT_TRUE(platform::CSecretMemory::CoreDumpsOff());
        rlimit during{};
        ASSERT_EQ(getrlimit(RLIMIT_CORE, &during), 0);
        EXPECT_EQ(during.rlim_cur, 0u);
    }
    EXPECT_FALSE(platform::CSecretMemory::CoreDumpsOff());
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
}

TEST(SecretMemoryTest, WipeClearsTheWholeBuffer) {
    struct Row {
        const char* name;
        size_t length;
    };
    for (const Row& row : {Row{"short, in the object", 6}, Row{"long, on the heap", 300}}) {
        std::string secret(row.length, 's');
        secret.resize(row.length / 2);  // the tail beyond the length held the secret too
        const char* buffer = secret.data();
        const size_t capacity = secret.capacity();
        platform::CSecretMemory::Wipe(secret);
        EXPECT_TRUE(secret.empty()) << row.name;
        ASSERT_EQ(secret.data(), buffer) << row.name;
        for (size_t i = 0; i < capacity; ++i) {
            ASSERT_EQ(buffer[i], '\0') << row.name << " at " << i;
        }
    }
}

}  // namespace
