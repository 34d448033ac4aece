#pragma once
// Reads the device password for configure: one line from standard input when that is not a
// terminal (scripts pipe it in), otherwise after a prompt with echo switched off. Passwords never
// come from the command line, where other users could read them.
#include <istream>
#include <ostream>
#include <string>

class CPasswordReader {
public:
    // Reads one line without its line end; false when the input failed before a line came.
    // An empty input counts as an empty password.
    static bool Read(std::istream& in, bool isTerminal, std::ostream& prompt,
                     std::string* password);
};
