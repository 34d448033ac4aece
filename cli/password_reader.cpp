/*
 * Reads one password line from a stream. On a terminal it prompts first and, outside Windows,
 * saves the terminal's settings, reads with echo off and puts them back.
 */
#include "cli/password_reader.h"

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace {

bool ReadLine(std::istream& in, std::string* line) {
    line->clear();
    if (!std::getline(in, *line)) {
        // End of input with nothing read is an empty password; a broken stream is not.
        if (!in.eof() || !line->empty()) return false;
    }
    // getline removes only the newline, so the carriage return of a CRLF line would become part of
    // the password.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}

}  // namespace

bool CPasswordReader::Read(std::istream& in, bool isTerminal, std::ostream& prompt,
                           std::string* password) {
    if (!isTerminal) return ReadLine(in, password);
    prompt << "Password: " << std::flush;
#ifndef _WIN32
    termios saved{};
    const bool haveTerminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also drops input typed but not yet read, so keys pressed before the prompt
        // stay out of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    const bool ok = ReadLine(in, password);
    if (haveTerminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
#else
    const bool ok = ReadLine(in, password);
#endif
    prompt << '\n' << std::flush;
    return ok;
}
