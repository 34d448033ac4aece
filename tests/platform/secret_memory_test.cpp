// Wiping a secret, on every system.
#include "platform/secret_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
