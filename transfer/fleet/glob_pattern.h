#pragma once
// A shell-style pattern as fnmatch(3) reads it without flags, written here so that every
// platform matches alike: `*` any run of characters (also none), `?` one character, `[...]` one
// character of a set with ranges (`[0-9]`) and `!` or `^` first for "not", `\` takes the next
// character literally. Bytes are compared as they are, case counts; the whole text must match.
#include <string>

class CGlobPattern {
public:
    explicit CGlobPattern(std::string pattern);
    ~CGlobPattern();

    bool Matches(const std::string& text) const;

private:
    // Whether the set starting at m_pattern[*at] (just after '[') takes `c`; moves *at past the
    // set's ']'. A '[' without its ']' is taken literally (false with *at unchanged).
    bool SetTakes(size_t* at, char c, bool* isSet) const;

    std::string m_pattern;
};
