// --version and --help of the three programs, run as black boxes on a machine without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/packaging/help_text.h"

namespace {

struct InfoCase {
    const char* name;
    std::vector<std::string> argv;
    std::string output;  // the whole standard output, or its first line for a help text
    // A version answer is compared to its last newline. For a help text only the usage line
    // counts, so its list of options can change without touching the table.
    bool wholeOutput;
};

std::ostream& operator<<(std::ostream& out, const InfoCase& row) { return out << row.name; }

// Being a std::string, the version can be joined to the literals in the rows with +.
const std::string kVersion = KANDREL_EXPECTED_VERSION;

std::vector<InfoCase> Cases() {
    std::vector<InfoCase> cases = {
        {"CliVersion", {KANDREL_CLI_PATH, "--version"}, "kandrel-cli " + kVersion + "\n", true},
        {"DevsimVersion",
         {KANDREL_DEVSIM_PATH, "--version"},
         "kandrel-devsim " + kVersion + "\n",
         true},
        {"DevsimVersionAfterOptions",
         {KANDREL_DEVSIM_PATH, "--port", "0", "--version"},
         "kandrel-devsim " + kVersion + "\n",
         true},
        {"CliHelp", {KANDREL_CLI_PATH, "--help"}, "usage: kandrel-cli COMMAND [options]", false},
        {"DevsimHelp", {KANDREL_DEVSIM_PATH, "--help"}, "usage: kandrel-devsim [options]", false},
        {"CliShortVersion", {KANDREL_CLI_PATH, "-V"}, "kandrel-cli " + kVersion + "\n", true},
        {"DevsimShortVersion",
         {KANDREL_DEVSIM_PATH, "-V"},
         "kandrel-devsim " + kVersion + "\n",
         true},
    };
#ifdef KANDREL_GUI_PATH
    const std::string usage = "usage: kandrel [options]";
    cases.push_back(
        {"WindowVersion", {KANDREL_GUI_PATH, "--version"}, "kandrel " + kVersion + "\n", true});
    cases.push_back({"WindowHelp", {KANDREL_GUI_PATH, "--help"}, usage, false});
    cases.push_back(
        {"WindowShortVersion", {KANDREL_GUI_PATH, "-V"}, "kandrel " + kVersion + "\n", true});
    cases.push_back({"WindowShortHelp", {KANDREL_GUI_PATH, "-h"}, usage, false});
    cases.push_back(
        {"WindowHelpAfterEndpoints", {KANDREL_GUI_PATH, "--port", "1600", "--help"}, usage, false});
    // The first --help stands where --interface expects its value. The second one still asks for
    // help if the first is taken as that value.
    cases.push_back({"WindowHelpAfterInterface",
                     {KANDREL_GUI_PATH, "--interface", "--help", "--help"},
                     usage,
                     false});
    // -platform and its value belong to Qt, not to the program's own options, and must not keep
    // --version from being answered.
    cases.push_back({"WindowVersionAfterQtOption",
                     {KANDREL_GUI_PATH, "-platform", "offscreen", "--version"},
                     "kandrel " + kVersion + "\n",
                     true});
#endif
    return cases;
}

class ProgramInfoTest : public ::testing::TestWithParam<InfoCase> {};

// With the display variables removed, a window program that needs a display before it looks at its
// arguments cannot pass.
TEST_P(ProgramInfoTest, PrintsAndExitsZeroWithoutADisplay) {
    const InfoCase& row = GetParam();
    const ProcessResult result = RunWithoutDisplay(row.argv);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Even a warning on the error output fails the row, although the exit code is zero.
    EXPECT_EQ(result.err, "");
    if (row.wholeOutput) {
        EXPECT_EQ(result.out, row.output);
    } else {
        // For the window's usage line the newline is at index 24, so substr keeps the 24
        // characters before it. Without a newline, find gives npos and the whole output is
        // compared.
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), row.output) << result.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramInfoTest, ::testing::ValuesIn(Cases()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
