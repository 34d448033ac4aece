/*
 * Runs programs without a display and looks for option names in plain text or man page source.
 * Roff source has to pass through ManPageWords first, because it may write hyphens as "\-", which
 * the searches would not recognise. LongOptions and ShortOptions collect the names a text
 * mentions, while NamesOption looks for one known name.
 */
#include "tests/packaging/help_text.h"

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>

ProcessResult RunWithoutDisplay(const std::vector<std::string>& argv) {
    // env -u removes the variables for the started program only; the calling process keeps its own
    // environment.
    std::vector<std::string> command = {
        "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
    command.insert(command.end(), argv.begin(), argv.end());
    return RunProcess(command, "", std::chrono::seconds(60));
}

std::vector<std::string> LongOptions(const std::string& text) {
    // The character before the dashes must not be a letter, digit or hyphen, and it stays outside
    // group 1. The name must end in a letter or digit, so a hyphen left at the end of a broken
    // line is not included.
    static const std::regex option(R"((?:^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*[a-z0-9]))",
                                   std::regex::ECMAScript | std::regex::multiline);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].str();
        bool known = false;
        // A linear search instead of a set, so the names keep the order of their first appearance.
        for (const std::string& seen : found) known = known || seen == name;
        if (!known) found.push_back(name);
    }
    return found;
}

std::vector<std::string> ShortOptions(const std::string& text) {
    // The lookahead checks the character after the letter without consuming it, so in "-i,-o" the
    // same comma can end the first match and begin the second.
    static const std::regex option(R"((?:^|[\s,\[])(-[A-Za-z])(?=[\s,\]=]|$))",
                                   std::regex::ECMAScript | std::regex::multiline);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].str();
        bool known = false;
        for (const std::string& seen : found) known = known || seen == name;
        if (!known) found.push_back(name);
    }
    return found;
}

bool NamesOption(const std::string& text, const std::string& option) {
    auto isNamePart = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    };
    // Goes on after a hit inside a longer word: "--port" is not accepted in "--port-range", but a
    // later "--port" on its own still counts.
    for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const size_t end = at + option.size();
        const bool startsWord = at == 0 || !isNamePart(text[at - 1]);
        const bool endsWord = end == text.size() || !isNamePart(text[end]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

std::string ManPageWords(const std::string& roff) {
    std::string words;
    for (size_t i = 0; i < roff.size(); ++i) {
        if (roff[i] != '\\' || i + 1 == roff.size()) {
            words += roff[i];
            continue;
        }
        const char next = roff[i + 1];
        if (next == '-') {
            words += '-';
            ++i;
        } else if (next == '%' || next == '&') {
            ++i;
        } else if (next == 'f' && i + 2 < roff.size()) {
            // Skips the f and the font letter, and the loop steps past the latter, so
            // "\fB\-\-port\fR" comes out as "--port".
            i += 2;  // \fB, \fI, \fR, \fP
        } else {
            // An escape not handled here keeps its backslash, and the next character is then read
            // as usual.
            words += roff[i];
        }
    }
    return words;
}

// A file that cannot be opened gives empty text and no error, so a caller has to check for that
// itself.
std::string ReadTextFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
