// Standard input read without a buffer: after one line of it is read through std::cin, the rest
// is still in the pipe, so no copy of the line (a password) was read ahead into a buffer that
// nobody wipes.
#include "platform/standard_input.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Reads one line through std::cin, then what is left with read(2); exits 0 when the line and
// the rest are as written.
[[noreturn]] void ReadLineThenRest(bool unbuffered) {
    int fds[2];
    if (pipe(fds) != 0) std::_Exit(3);
    const std::string text = "secret\nREST";
    if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::_Exit(3);
    }
    close(fds[1]);
    dup2(fds[0], STDIN_FILENO);
    if (unbuffered) platform::CStandardInput::Unbuffer();
    std::string line;
    std::getline(std::cin, line);
    char rest[16] = {};
    const ssize_t got = read(STDIN_FILENO, rest, sizeof rest);
    std::_Exit(line == "secret" && got == 4 && std::string(rest, 4) == "REST" ? 0 : 4);
}

TEST(StandardInputDeathTest, UnbufferedInputLeavesTheRestUnread) {
    EXPECT_EXIT(ReadLineThenRest(true), ::testing::ExitedWithCode(0), "");
    // Without it, the whole input went into the buffer: the check can fail.
    EXPECT_EXIT(ReadLineThenRest(false), ::testing::ExitedWithCode(4), "");
}

}  // namespace
