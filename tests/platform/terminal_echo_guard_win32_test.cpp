// The password prompt's echo guard on Windows: the console's echo is off while the guard lives
// and on again after it; standard input that is no console is left alone.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/terminal_echo_guard.h"
#include "tests/platform/standard_input_swap.h"
#include "tests/support/wine_check.h"

namespace {

bool Echoes(HANDLE console) {
    DWORD mode = 0;
    return GetConsoleMode(console, &mode) != 0 && (mode & ENABLE_ECHO_INPUT) != 0;
}

TEST(TerminalEchoGuardWindowsTest, EchoIsOffInsideAndBackWhenTheGuardEnds) {
    const HANDLE console =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) GTEST_SKIP() << kNoConsole;
    DWORD before = 0;
    ASSERT_NE(GetConsoleMode(console, &before), 0u);
    SetConsoleMode(console, before | ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT);
    bool offInside = false;
    {
        const CStandardInputSwap swap(console);
        platform::CTerminalEchoGuard guard;
        offInside = guard.Active() && !Echoes(console);
    }
    const bool onAfter = Echoes(console);
    SetConsoleMode(console, before);
    CloseHandle(console);
    EXPECT_TRUE(offInside);
    EXPECT_TRUE(onAfter);
}

TEST(TerminalEchoGuardWindowsTest, InputThatIsNoConsoleIsLeftAlone) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_NE(CreatePipe(&readEnd, &writeEnd, nullptr, 0), 0);
    {
        const CStandardInputSwap swap(readEnd);
        const platform::CTerminalEchoGuard guard;
        EXPECT_FALSE(guard.Active());
    }
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
}

}  // namespace
