#pragma once
// One cell of every CSV the tool writes, as RFC 4180 has it (quoted when it holds a comma, a quote
// or a line end), and safe to open in a spreadsheet: a cell that starts with '=', '+', '-', '@',
// a tab or a carriage return would be taken as a formula (a device chooses its own name, so
// "=HYPERLINK(...)" could arrive), and gets a leading apostrophe, as the usual guidance on CSV
// injection advises.
#include <string>

class CCsvCell {
public:
    static std::string Text(const std::string& value);
};
