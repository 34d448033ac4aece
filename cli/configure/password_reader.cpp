/*
 * Takes one line byte by byte into a buffer reserved up front, from a pipe or from a terminal with
 * a prompt and echo held off. Both ways share the same line reader and the same wipe on failure.
 */
#include "cli/configure/password_reader.h"

#include "platform/secret_memory.h"
#include "platform/terminal_echo_guard.h"

namespace {

CPasswordReader::Result ReadLine(std::istream& in, std::string* line) {
    line->clear();
    line->reserve(CPasswordReader::kMaxLine + 1);  // one buffer: no copies left behind
    if (!in.good()) return CPasswordReader::Result::Unreadable;
    for (;;) {
        const int c = in.get();
        // A last line without a line end is accepted, since end of input after some text is not an
        // error.
        if (c == std::char_traits<char>::eof()) {
            // End of input with nothing read is an empty password; a broken stream is not.
            if (in.bad() || (!in.eof() && line->empty())) {
                return CPasswordReader::Result::Unreadable;
            }
            break;
        }
        if (c == '\n') break;
        // Checked before appending, so the size never passes kMaxLine. A CR counts too: 4096
        // characters followed by CR LF are TooLong.
        if (line->size() == CPasswordReader::kMaxLine) return CPasswordReader::Result::TooLong;
        line->push_back(static_cast<char>(c));
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return CPasswordReader::Result::Read;
}

}  // namespace

CPasswordReader::Result CPasswordReader::Read(std::istream& in, bool isTerminal,
                                              std::ostream& prompt, std::string* password) {
    Result result = Result::Read;
    if (!isTerminal) {
        result = ReadLine(in, password);
    } else {
        prompt << "Password: " << std::flush;
        {
            // The inner block ends the guard's life right after the read, before anything more is
            // printed.
            platform::CTerminalEchoGuard silent;
            result = ReadLine(in, password);
        }
        // The Enter key was not echoed, so the cursor is moved to a new line here.
        prompt << '\n' << std::flush;
    }
    if (result != Result::Read) platform::CSecretMemory::Wipe(*password);
    return result;
}
