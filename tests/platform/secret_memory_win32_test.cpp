// Crash reports (with their memory dump) off while a CSecretMemory lives, also when objects
// nest, and the former error mode and exception filter after the last one (Windows).
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "platform/secret_memory.h"

namespace {

// Serves as an address to recognise: the test compares pointers with it and raises no exception.
LONG WINAPI TestFilter(EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }

// The current filter is learnt from what the setter returns, so it is taken out for a moment and
// put straight back.
LPTOP_LEVEL_EXCEPTION_FILTER CurrentFilter() {
    const LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(nullptr);
    SetUnhandledExceptionFilter(current);
    return current;
}

class SecretMemoryWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        // Error mode and filter belong to the whole process. They are saved for TearDown, then set
        // to known values that the test can look for afterwards.
        m_mode = GetErrorMode();
        SetErrorMode(0);
        m_filter = SetUnhandledExceptionFilter(TestFilter);
    }
    void TearDown() override {
        SetUnhandledExceptionFilter(m_filter);
        SetErrorMode(m_mode);
    }

private:
    UINT m_mode = 0;
    LPTOP_LEVEL_EXCEPTION_FILTER m_filter = nullptr;
};

TEST_F(SecretMemoryWindowsTest, CrashReportsOffWhileHeldAndTheFormerStateAfter) {
    struct Row {
        const char* name;
        int depth;
    };
    for (const Row& row : {Row{"one object", 1}, Row{"nested objects", 2}}) {
        ASSERT_FALSE(platform::CSecretMemory::CoreDumpsOff()) << row.name;
        {
            const platform::CSecretMemory outer;
            // An optional lets the inner object end at reset while the outer one lives on. At
            // depth 1 it stays empty and reset does nothing.
            std::optional<platform::CSecretMemory> inner;
            if (row.depth > 1) inner.emplace();
            EXPECT_TRUE(platform::CSecretMemory::CoreDumpsOff()) << row.name;
            EXPECT_NE(GetErrorMode() & SEM_NOGPFAULTERRORBOX, 0u) << row.name;
            EXPECT_NE(CurrentFilter(), TestFilter) << row.name;
            inner.reset();
            EXPECT_TRUE(platform::CSecretMemory::CoreDumpsOff())
                << row.name << ": outer still held";
        }
        EXPECT_FALSE(platform::CSecretMemory::CoreDumpsOff()) << row.name;
        // The whole mode is compared, since SetUp set it to 0.
        EXPECT_EQ(GetErrorMode(), 0u) << row.name;
        EXPECT_EQ(CurrentFilter(), TestFilter) << row.name;
    }
}

}  // namespace
