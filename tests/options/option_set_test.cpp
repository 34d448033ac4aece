// The option parser every program uses: short and long forms, values joined or apart, repeated
// options, "--" ending the options, and errors that name the real problem.
#include "options/option_set.h"

#include <gtest/gtest.h>

namespace {

// Declares two options with a short form, one without, and a flag, which is marked by its empty
// value name. Returns the same object it was given, so that a test can call Parse on the result
// and then read the values from its own variable.
COptionSet& Declare(COptionSet& options) {
    options.Add({{"-f,--format", "FORMAT", "the output format"},
                 {"-o,--output", "FILE", "where the list goes"},
                 {"--range", "RANGE", "repeatable"},
                 {"--force", "", "a flag"}});
    return options;
}

TEST(OptionSetTest, ShortAndLongFormsGiveTheSameValues) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
    };
    // In "-fjson" the letter names the option and the rest of the word is its value, so no space
    // or equals sign is needed.
    const Row rows[] = {
        {"long apart", {"--format", "json", "--output", "x.json"}},
        {"long joined", {"--format=json", "--output=x.json"}},
        {"short apart", {"-f", "json", "-o", "x.json"}},
        {"short joined", {"-fjson", "-ox.json"}},
    };
    for (const Row& row : rows) {
        COptionSet options("test");
        std::string error;
        ASSERT_TRUE(Declare(options).Parse(row.args, &error)) << row.name << ": " << error;
        EXPECT_EQ(options.Value("--format").value_or(""), "json") << row.name;
        EXPECT_EQ(options.Value("--output").value_or(""), "x.json") << row.name;
        EXPECT_FALSE(options.Flag("--force")) << row.name;
        EXPECT_TRUE(options.Positional().empty()) << row.name;
    }
}

TEST(OptionSetTest, RepeatedOptionsKeepEveryValueAndTheLastCounts) {
    COptionSet options("test");
    std::string error;
    // The arguments mix options with plain words on purpose: "A" stands between two ranges and
    // must not be taken for a second value of the first.
    ASSERT_TRUE(Declare(options).Parse(
        {"--range", "a", "A", "--range=b", "-f", "csv", "--force", "-f", "json", "B"}, &error))
        << error;
    EXPECT_EQ(options.Values("--range"), (std::vector<std::string>{"a", "b"}));
    // Value gives the last one, "json", while Values keeps "csv" as well, in the order given.
    EXPECT_EQ(options.Value("--format").value_or(""), "json");
    EXPECT_EQ(options.Values("--format"), (std::vector<std::string>{"csv", "json"}));
    EXPECT_TRUE(options.Flag("--force"));
    EXPECT_EQ(options.Positional(), (std::vector<std::string>{"A", "B"}));
}

TEST(OptionSetTest, DoubleDashEndsTheOptions) {
    COptionSet options("test");
    std::string error;
    // Behind "--" the word "-o" is plain text, so it raises no error about a missing value, and
    // "--help" does not ask for help.
    ASSERT_TRUE(Declare(options).Parse({"-f", "csv", "--", "--force", "-o", "--help"}, &error))
        << error;
    EXPECT_FALSE(options.Flag("--force"));
    EXPECT_FALSE(options.Value("--output"));
    EXPECT_FALSE(options.Help());
    EXPECT_EQ(options.Positional(), (std::vector<std::string>{"--force", "-o", "--help"}));
}

TEST(OptionSetTest, ErrorsNameTheOption) {
    struct Row {
        std::vector<std::string> args;
        std::string error;
    };
    // A declared option or "--" is not accepted as a value: in "-f --force" the format is missing,
    // and the flag does not become its text. A missing value is reported under the long name even
    // if the short form was typed, while an unknown option is named as typed, without the "=red"
    // part.
    const Row rows[] = {
        {{"-f"}, "--format needs a value"},
        {{"-f", "--force"}, "--format needs a value"},
        {{"-o", "-f", "csv"}, "--output needs a value"},
        {{"--output", "--"}, "--output needs a value"},
        {{"--colour=red"}, "unknown option '--colour'"},
        {{"-x"}, "unknown option '-x'"},
    };
    for (const Row& row : rows) {
        COptionSet options("test");
        std::string error;
        EXPECT_FALSE(Declare(options).Parse(row.args, &error)) << row.args.front();
        EXPECT_EQ(error, row.error);
    }
}

TEST(OptionSetTest, HelpListsEveryDeclaredOptionWithItsShortForm) {
    COptionSet options("kandrel-cli scan", "", "Lists the devices.", "Exit status: 0.");
    std::string error;
    // Asking for help is not an error: Parse succeeds and Help() tells the caller to print the
    // text.
    ASSERT_TRUE(Declare(options).Parse({"-h"}, &error)) << error;
    EXPECT_TRUE(options.Help());
    const std::string help = options.HelpText();
    // The newline in the expected prefix makes sure that nothing follows "[options]" on the usage
    // line.
    EXPECT_EQ(help.rfind("usage: kandrel-cli scan [options]\n", 0), 0u) << help;
    // "-h,--help" is not among the options that Declare adds, so the option set has to list it by
    // itself.
    for (const char* word : {"-f,--format FORMAT", "-o,--output FILE", "--range RANGE", "--force",
                             "-h,--help", "Lists the devices.", "Exit status: 0."}) {
        EXPECT_NE(help.find(word), std::string::npos) << word << " missing in:\n" << help;
    }
}

}  // namespace
