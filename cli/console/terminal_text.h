#pragma once
// Device texts made safe for a terminal: a device chooses its name and version, and a control
// character or escape sequence among them must not reach the terminal raw (it could move the
// cursor, retitle the window or rewrite earlier lines). Control characters (C0, DEL and C1) and
// bytes that are not UTF-8 are shown as \xNN; printable UTF-8 passes unchanged.
#include <string>

class CTerminalText {
public:
    static std::string Safe(const std::string& text);
};
