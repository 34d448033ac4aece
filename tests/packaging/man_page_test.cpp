// Every option that a program's --help names is documented in its manual page and offered by
// its bash completion, so the installed documentation cannot fall behind the programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/packaging/help_text.h"

namespace {

// One program, or one command of it, whose help is checked. Several rows share a manual page and a
// completion, as all the commands of kandrel-cli are described together.
struct HelpCase {
    const char* name;
    std::string program;
    std::vector<std::string> args;  // the words before --help (a command of kandrel-cli)
    std::string manPage;            // under packaging/man
    std::string completion;         // under packaging/completion; empty when there is none
};

// gtest prints a row through this operator; without it, a report would show the row's raw bytes.
std::ostream& operator<<(std::ostream& out, const HelpCase& row) { return out << row.name; }

std::vector<HelpCase> Cases() {
    std::vector<HelpCase> cases = {
        {"CliTop", KANDREL_CLI_PATH, {}, "kandrel-cli.1.in", "kandrel-cli"},
        {"CliScan", KANDREL_CLI_PATH, {"scan"}, "kandrel-cli.1.in", "kandrel-cli"},
        {"CliConfigure", KANDREL_CLI_PATH, {"configure"}, "kandrel-cli.1.in", "kandrel-cli"},
        {"CliAssign", KANDREL_CLI_PATH, {"assign"}, "kandrel-cli.1.in", "kandrel-cli"},
        {"CliFirmwareUpload",
         KANDREL_CLI_PATH,
         {"firmware-upload"},
         "kandrel-cli.1.in",
         "kandrel-cli"},
        {"CliConfigDownload",
         KANDREL_CLI_PATH,
         {"config-download"},
         "kandrel-cli.1.in",
         "kandrel-cli"},
        {"CliConfigUpload", KANDREL_CLI_PATH, {"config-upload"}, "kandrel-cli.1.in", "kandrel-cli"},
        {"CliBackup", KANDREL_CLI_PATH, {"backup"}, "kandrel-cli.1.in", "kandrel-cli"},
        {"CliWatch", KANDREL_CLI_PATH, {"watch"}, "kandrel-cli.1.in", "kandrel-cli"},
        {"Devsim", KANDREL_DEVSIM_PATH, {}, "kandrel-devsim.1.in", "kandrel-devsim"},
    };
#ifdef KANDREL_GUI_PATH
    // Only builds that define the window program's path check it. Its empty completion makes the
    // test compare the manual page alone.
    cases.push_back({"Window", KANDREL_GUI_PATH, {}, "kandrel.1.in", ""});
#endif
    return cases;
}

class HelpDocumentedTest : public ::testing::TestWithParam<HelpCase> {};

// The options come from the help the program really prints, so one added there but not to the
// documents fails here. The check goes one way: an option that only a document names is not
// noticed.
TEST_P(HelpDocumentedTest, EveryOptionOfTheHelpIsInTheManPageAndTheCompletion) {
    const HelpCase& row = GetParam();
    std::vector<std::string> argv = {row.program};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    // --help goes last, so the CliScan row runs the program with "scan --help" and reads the help
    // of that command.
    argv.push_back("--help");
    const ProcessResult help = RunWithoutDisplay(argv);
    ASSERT_EQ(help.exitCode, 0) << help.err;
    std::vector<std::string> options = LongOptions(help.out);
    // With no options the loop over them would check nothing and the test would pass, so an empty
    // list has to fail.
    ASSERT_FALSE(options.empty()) << "no option found in:\n" << help.out;
    for (const std::string& shortOption : ShortOptions(help.out)) options.push_back(shortOption);

    // The page is roff source, where hyphens may be written "\-", so it goes through ManPageWords
    // before the search. The completion is searched as it stands.
    const std::string manPage =
        ManPageWords(ReadTextFile(std::string(KANDREL_PACKAGING_DIR) + "/man/" + row.manPage));
    ASSERT_FALSE(manPage.empty()) << row.manPage;
    std::string completion;
    if (!row.completion.empty()) {
        completion =
            ReadTextFile(std::string(KANDREL_PACKAGING_DIR) + "/completion/" + row.completion);
        // An empty completion also switches off the checks below, so a file that cannot be read
        // must fail here, or it would pass as a program without one.
        ASSERT_FALSE(completion.empty()) << row.completion;
    }
    // A command such as firmware-upload is looked up like an option, as a whole word. Rows without
    // a command skip this loop.
    for (const std::string& word : row.args) {
        EXPECT_TRUE(NamesOption(manPage, word)) << row.manPage << " lacks the command " << word;
        if (!completion.empty()) {
            EXPECT_TRUE(NamesOption(completion, word))
                << row.completion << " lacks the command " << word;
        }
    }
    // EXPECT rather than ASSERT lets one run report every missing option.
    for (const std::string& option : options) {
        EXPECT_TRUE(NamesOption(manPage, option)) << row.manPage << " lacks " << option;
        if (!completion.empty()) {
            EXPECT_TRUE(NamesOption(completion, option)) << row.completion << " lacks " << option;
        }
    }
}

// The row's name ends the test's name, so it must be unique and hold only letters, digits and
// underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(Programs, HelpDocumentedTest, ::testing::ValuesIn(Cases()),
                         [](const auto& row) { return std::string(row.param.name); });

// The helpers themselves: a missing option must be noticed, a longer one must not stand in.
struct WordCase {
    const char* name;
    std::string text;
    std::string option;
    bool named;
};

std::ostream& operator<<(std::ostream& out, const WordCase& row) { return out << row.name; }

class NamesOptionTest : public ::testing::TestWithParam<WordCase> {};

// The text passes through ManPageWords as a manual page does above, so the rows with escapes test
// both helpers together.
TEST_P(NamesOptionTest, FindsWholeOptionsOnly) {
    const WordCase& row = GetParam();
    EXPECT_EQ(NamesOption(ManPageWords(row.text), row.option), row.named);
}

// LongerOptionOnly is the row that a plain substring search would get wrong, because
// "--port-range" contains "--port".
INSTANTIATE_TEST_SUITE_P(
    Words, NamesOptionTest,
    ::testing::Values(
        WordCase{"RoffEscaped", ".BI \\-\\-local\\-port \" N\"", "--local-port", true},
        WordCase{"FontEscapes", "\\fB\\-\\-port\\fP N", "--port", true},
        WordCase{"LongerOptionOnly", "--port-range N", "--port", false},
        WordCase{"OtherPrefix", "--local-port N", "--port", false},
        WordCase{"Absent", "--broadcast ADDRESS", "--port", false},
        WordCase{"CompletionList", "\"--ip --netmask --gateway\"", "--netmask", true}),
    [](const auto& row) { return std::string(row.param.name); });

// The last line holds the traps: hyphens inside D-E and N-1, a long option with a hyphen in it,
// and a second -f that must not be listed again.
TEST(ShortOptionsTest, FindsDeclaredShortFormsOnly) {
    const std::string help =
        "usage: x [options]\n  -f,--format FORMAT  table\n  -h,--help\n  -i,--interface NAME\n"
        "A.B.C.D-E.F.G.H, 0 to N-1, --x-y, -f again\n";
    EXPECT_EQ(ShortOptions(help), (std::vector<std::string>{"-f", "-h", "-i"}));
}

// A single letter after two hyphens, a bare "--", a triple hyphen and the hyphen of "a-b" do not
// count. --port occurs twice and keeps its first place, ahead of --first-ip.
TEST(LongOptionsTest, FindsEachOptionOnceInOrder) {
    const std::string help =
        "usage: x [--format table|csv] [--port N]\n--first-ip A\n  --port N  again\n"
        "a-b --x --  ---no\n";
    EXPECT_EQ(LongOptions(help), (std::vector<std::string>{"--format", "--port", "--first-ip"}));
}

}  // namespace
