// A run of identical log lines: the first three pass, then one line says how many more came,
// where the run ends or when the log ends; lines that differ all pass in order.
#include "transfer/repeated_line_fold.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/transfer/transfer_test_support.h"
#include "transfer/transfer_log.h"

namespace {

using Lines = std::vector<std::string>;

struct FoldRow {
    const char* name;
    Lines in;
    Lines out;  // with the log ended
};

Lines Many(const std::string& line, size_t count) { return Lines(count, line); }

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(RepeatedLineFoldTest, TransferLogFoldsRunsOfIdenticalLines) {
    const std::string zero = "Status reply: Or!";
    const FoldRow rows[] = {
        {"different lines all pass", {"a", "b", "a", "b"}, {"a", "b", "a", "b"}},
        {"three in a row pass whole", Many(zero, 3), Many(zero, 3)},
        {"a fourth is folded and told at the end", Many(zero, 4),
         Join({Many(zero, 3), {"The line above came 1 more time."}})},
        {"a flood, then another line",
         Join({{"Uploading..."}, Many(zero, 100000), {"Unexpectrd antwort"}}),
         Join({{"Uploading..."},
               Many(zero, 3),
               {"The line above came 99997 more times.", "Unexpectrd antwort"}})},
        {"two floods", Join({Many("x", 10), Many("y", 5)}),
         Join({Many("x", 3),
               {"The line above came 7 more times."},
               Many("y", 3),
               {"The line above came 2 more times."}})},
    };
    for (const FoldRow& row : rows) {
        auto sink = std::make_shared<transfer_test::RecordingSink>();
        {
            CTransferLog log(sink);
            for (const std::string& line : row.in) log.AddLine(line);
        }
        EXPECT_EQ(sink->Lines(), row.out) << row.name;
    }
}

TEST(RepeatedLineFoldTest, FinishTellsARunOnce) {
    CRepeatedLineFold fold;
    for (int i = 0; i < 5; ++i) fold.Take("z");
    EXPECT_EQ(fold.Finish(), std::optional<std::string>("The line above came 2 more times."));
    EXPECT_EQ(fold.Finish(), std::nullopt);
    EXPECT_EQ(fold.Take("z"), Lines{"z"});  // a new run
}

}  // namespace
