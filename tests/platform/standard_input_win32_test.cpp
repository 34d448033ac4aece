// What standard input is on Windows: missing, a pipe, a file or a console.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/standard_input.h"
#include "tests/platform/standard_input_swap.h"
#include "tests/support/wine_check.h"

namespace {

TEST(StandardInputWindowsTest, MissingPipeAndFile) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_NE(CreatePipe(&readEnd, &writeEnd, nullptr, 0), 0);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "kandrel-standard-input.txt";
    // The file opens unshared and is deleted once its handle closes, so CloseHandle(file) below
    // also removes it; CREATE_ALWAYS empties one left by a broken run.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    struct Row {
        const char* name;
        HANDLE input;
        bool readable;
    };
    // Both null and INVALID_HANDLE_VALUE must count as unreadable; a pipe and a file can be read,
    // yet neither is a terminal.
    for (const Row& row :
         {Row{"no handle", nullptr, false}, Row{"invalid handle", INVALID_HANDLE_VALUE, false},
          Row{"pipe", readEnd, true}, Row{"file", file, true}}) {
        // Made anew for each row and undone at the end of it, so standard input no longer points
        // at these handles when they are closed.
        const CStandardInputSwap swap(row.input);
        EXPECT_EQ(platform::CStandardInput::IsReadable(), row.readable) << row.name;
        EXPECT_FALSE(platform::CStandardInput::IsTerminal()) << row.name;
    }
    CloseHandle(file);
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
}

TEST(StandardInputWindowsTest, ConsoleIsATerminal) {
    const HANDLE console =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    // CONIN$ names the console's input even when standard input is redirected; opening it fails
    // when the process has no console.
    if (console == INVALID_HANDLE_VALUE) GTEST_SKIP() << kNoConsole;
    {
        const CStandardInputSwap swap(console);
        EXPECT_TRUE(platform::CStandardInput::IsReadable());
        EXPECT_TRUE(platform::CStandardInput::IsTerminal());
    }
    CloseHandle(console);
}

}  // namespace
