#pragma once
// Reading the programs' help texts and the packaging files that must agree with them.
#include <string>
#include <vector>

#include "tests/support/child_process.h"

// Runs a program with the display variables removed from its environment, as on a machine
// without a desktop.
ProcessResult RunWithoutDisplay(const std::vector<std::string>& argv);

// Every long option ("--name") in `text`, once each, in order of first appearance.
std::vector<std::string> LongOptions(const std::string& text);

// Every short option ("-f") in `text`, once each, in order of first appearance.
std::vector<std::string> ShortOptions(const std::string& text);

// Whether `text` holds `option` as a whole word (not as the start of a longer option).
bool NamesOption(const std::string& text, const std::string& option);

// A manual page's source as a reader sees its words: "\-" becomes "-", and the font and
// no-hyphenation escapes are dropped.
std::string ManPageWords(const std::string& roff);

// The whole file, or an empty text when it cannot be read.
std::string ReadTextFile(const std::string& path);
