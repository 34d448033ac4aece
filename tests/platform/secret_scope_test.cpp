#include "platform/secret_scope.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/secret_memory.h"

namespace {

// Scopes that end in another order than they began (a dialog closing while the scan thread it
// started still holds the password) keep dumps off until the last one ends.
TEST(SecretScopeTest, DumpsStayOffUntilTheLastOverlappingScopeEnds) {
    ASSERT_FALSE(platform::CSecretMemory::CoreDumpsOff());
    struct Case {
        const char* name;
        bool firstEndsFirst;
    };
    for (const Case& c : {Case{"first ends first", true}, Case{"nested", false}}) {
        std::optional<platform::CSecretScope> first(std::in_place);
        std::optional<platform::CSecretScope> second(std::in_place);
        EXPECT_TRUE(platform::CSecretMemory::CoreDumpsOff()) << c.name;
        (c.firstEndsFirst ? first : second).reset();
        EXPECT_TRUE(platform::CSecretMemory::CoreDumpsOff()) << c.name;
        (c.firstEndsFirst ? second : first).reset();
        EXPECT_FALSE(platform::CSecretMemory::CoreDumpsOff()) << c.name;
    }
}

}  // namespace
