#pragma once
// Splits CSV text into records as RFC 4180 writes them: fields separated by commas, a field in
// double quotes may hold commas, line ends and doubled quotes; records end with CR LF or LF.
// Each record keeps the number of the line it starts on, for messages.
#include <string>
#include <vector>

class CCsvRecords {
public:
    struct Record {
        int line = 0;
        std::vector<std::string> fields;
    };

    // false with "line N: reason" for a quote left open or text after a closing quote.
    static bool Parse(const std::string& text, std::vector<Record>* records, std::string* error);
};
