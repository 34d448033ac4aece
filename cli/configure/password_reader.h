#pragma once
// Reads the device password for configure: one line from standard input when that is not a
// terminal (scripts pipe it in), otherwise after a prompt with echo switched off. Passwords never
// come from the command line, where other users could read them.
#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

class CPasswordReader {
public:
    enum class Result { Read, Unreadable, TooLong };

    // The longest line read; the device itself takes far fewer characters.
    static constexpr size_t kMaxLine = 4096;

    // Reads one line without its line end. An empty input counts as an empty password; a
    // stream that fails before a line came is Unreadable; a line longer than kMaxLine is
    // TooLong (the rest is not read). The text read is held in one buffer that is never
    // reallocated, and wiped when the result is not Read.
    static Result Read(std::istream& in, bool isTerminal, std::ostream& prompt,
                       std::string* password);
};
