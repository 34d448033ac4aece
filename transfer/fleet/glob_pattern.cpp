/*
 * Walks pattern and text once from left to right and goes back only to the latest '*'. Matches
 * hands an unescaped '[' to SetTakes, which tells it whether a set starts there, whether the set
 * takes the character and where it ends. Neither method changes the object.
 */
#include "transfer/fleet/glob_pattern.h"

#include <utility>

CGlobPattern::CGlobPattern(std::string pattern) : m_pattern(std::move(pattern)) {}

CGlobPattern::~CGlobPattern() = default;

bool CGlobPattern::SetTakes(size_t* at, char c, bool* isSet) const {
    size_t i = *at;
    bool negate = false;
    if (i < m_pattern.size() && (m_pattern[i] == '!' || m_pattern[i] == '^')) {
        negate = true;
        ++i;
    }
    bool taken = false;
    bool first = true;  // a ']' right at the start is a member, not the end
    while (i < m_pattern.size() && (first || m_pattern[i] != ']')) {
        first = false;
        char low = m_pattern[i];
        if (low == '\\' && i + 1 < m_pattern.size()) low = m_pattern[++i];
        char high = low;
        // A '-' right before the ']' makes no range: "[a-]" takes 'a' or '-'.
        if (i + 2 < m_pattern.size() && m_pattern[i + 1] == '-' && m_pattern[i + 2] != ']') {
            high = m_pattern[i + 2];
            i += 2;
        }
        // Unsigned, so that bytes from 0x80 up sort after ASCII also where char is signed.
        const auto u = static_cast<unsigned char>(c);
        if (static_cast<unsigned char>(low) <= u && u <= static_cast<unsigned char>(high))
            taken = true;
        ++i;
    }
    if (i >= m_pattern.size()) {  // no closing ']': the '[' is an ordinary character
        *isSet = false;
        return false;
    }
    *isSet = true;
    *at = i + 1;
    return taken != negate;
}

bool CGlobPattern::Matches(const std::string& text) const {
    size_t p = 0, t = 0;
    // Where to go on after the last '*' when what follows it fails: one more text character.
    size_t starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        bool step = false;
        if (p < m_pattern.size()) {
            const char c = m_pattern[p];
            if (c == '*') {
                starP = ++p;
                starT = t;
                continue;
            }
            if (c == '?') {
                ++p;
                step = true;
            } else if (c == '[') {
                size_t at = p + 1;
                bool isSet = false;
                const bool taken = SetTakes(&at, text[t], &isSet);
                if (isSet) {
                    step = taken;
                    if (taken) p = at;
                } else if (text[t] == '[') {
                    ++p;
                    step = true;
                }
            } else {
                size_t q = p;
                // A '\' that ends the pattern stands for itself.
                if (c == '\\' && q + 1 < m_pattern.size()) ++q;
                if (m_pattern[q] == text[t]) {
                    p = q + 1;
                    step = true;
                }
            }
        }
        if (step) {
            ++t;
            continue;
        }
        // Also reached when the pattern is used up but text is left. Going back to the latest '*'
        // is enough, since it can take up whatever a longer run of an earlier one would. "*ab" on
        // "aab" fails at the second 'a', resumes at the pattern's 'a' with t = 1 and matches.
        if (starP == std::string::npos) return false;
        p = starP;
        t = ++starT;
    }
    while (p < m_pattern.size() && m_pattern[p] == '*') ++p;
    return p == m_pattern.size();
}
