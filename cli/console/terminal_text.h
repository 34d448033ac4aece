#pragma once
// Device texts made safe for a terminal: a device chooses its name and version, and a control
// character or escape sequence among them must not reach the terminal raw (it could move the
// cursor, retitle the window or rewrite earlier lines), nor a bidirectional control that shows
// the text after it backwards. Control characters (C0, DEL and C1), the bidirectional controls
// and bytes that are not UTF-8 are shown as \xNN for each byte; printable UTF-8 passes unchanged.
#include <ostream>
#include <string>

class CTerminalText {
public:
    static std::string Safe(const std::string& text);
    // Safe for each line of `text`, keeping its line ends ("\n" or "\r\n").
    static std::string SafeLines(const std::string& text);
    // True when `out` is the process's standard output or error and that is a terminal: only
    // then are device texts escaped; files and pipes get them exactly.
    static bool IsTerminal(const std::ostream& out);
};
