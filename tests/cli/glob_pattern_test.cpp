// The shell-style pattern of firmware-upload --all-version, as fnmatch(3) without flags reads
// it, on every platform alike.
#include <gtest/gtest.h>

#include "transfer/fleet/glob_pattern.h"

namespace {

struct GlobCase {
    const char* pattern;
    const char* text;
    bool matches;
};

class GlobPatternTest : public ::testing::TestWithParam<GlobCase> {};

TEST_P(GlobPatternTest, MatchesTheWholeText) {
    const GlobCase& c = GetParam();
    EXPECT_EQ(CGlobPattern(c.pattern).Matches(c.text), c.matches)
        << "'" << c.pattern << "' against '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobPatternTest,
    ::testing::Values(
        // Text without special characters is compared exactly, case included.
        GlobCase{"T3300 V2.1", "T3300 V2.1", true}, GlobCase{"T3300 V2.1", "T3300 V2.10", false},
        GlobCase{"T3300 V2.1", "t3300 v2.1", false}, GlobCase{"", "", true},
        GlobCase{"", "x", false},
        // A star takes any run, also none, and backtracks.
        GlobCase{"T3300 V2.*", "T3300 V2.", true}, GlobCase{"T3300 V2.*", "T3300 V2.17 beta", true},
        GlobCase{"T3300 V2.*", "T3300 V3.0", false}, GlobCase{"*", "", true},
        GlobCase{"*a*b", "xxaxxab", true}, GlobCase{"*a*b", "xxaxxa", false},
        GlobCase{"a**b", "ab", true}, GlobCase{"*.*.*", "1.2", false},
        // A question mark takes exactly one character.
        GlobCase{"V?.0", "V4.0", true}, GlobCase{"V?.0", "V.0", false},
        GlobCase{"V?.0", "V10.0", false},
        // Sets, ranges, negation, a ']' first as a member.
        GlobCase{"V[34].0", "V3.0", true}, GlobCase{"V[34].0", "V5.0", false},
        GlobCase{"V[0-9][0-9]", "V42", true}, GlobCase{"V[0-9][0-9]", "V4a", false},
        GlobCase{"V[!0-9]", "Vx", true}, GlobCase{"V[!0-9]", "V7", false},
        GlobCase{"V[^0-9]", "V7", false}, GlobCase{"[]]x", "]x", true}, GlobCase{"[a-]", "-", true},
        // A '[' without its ']' is an ordinary character.
        GlobCase{"V[2", "V[2", true}, GlobCase{"V[2", "V2", false},
        // A backslash takes the next character literally.
        GlobCase{"V2\\*", "V2*", true}, GlobCase{"V2\\*", "V2x", false},
        GlobCase{"\\[beta\\]", "[beta]", true}, GlobCase{"a\\", "a\\", true},
        // Bytes beyond ASCII compare as they are.
        GlobCase{"caf\xC3\xA9*", "caf\xC3\xA9 2", true}, GlobCase{"[\x80-\xFF]", "\xC3", true}));

}  // namespace
