// The console board and the progress lines drawn on it: what goes to standard output and what
// to the terminal, the erase and redraw around log lines, the redraw interval, and the text of
// a progress line.
#include "cli/console/console_board.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "cli/console/terminal_progress.h"
#include "cli/transfer/fleet_report.h"

namespace {

// Checks terminal drawing byte by byte, with string streams standing in for standard output and
// the terminal. The fixture's board reads its time from `now` through a lambda, so a test moves
// time by adding to that field instead of sleeping, and clears `terminal` between steps to compare
// one step at a time. The later tests cover the text of a progress line as a table of cases, a
// progress object drawing through a shared board, and the alignment and escaping of the fleet
// table.
class ConsoleBoardTest : public ::testing::Test {
protected:
    // Declared before the board, since members are initialised in this order and the board's clock
    // reads this field.
    CConsoleBoard::Clock::time_point now{};
    std::ostringstream out;
    std::ostringstream terminal;
    CConsoleBoard board{out, &terminal, [this] { return now; }};
};

TEST_F(ConsoleBoardTest, LogLinesGoToStandardOutputAroundTheBlock) {
    board.WriteLine("first");
    EXPECT_EQ(terminal.str(), "");  // nothing to erase yet
    board.SetProgress("a", "A 10%", false);
    board.SetProgress("b", "B 20%", false);
    // The first draw has no block to erase. The second returns to column 0, goes up one line,
    // clears to the end of the screen and draws both lines. The clock has not moved, so a new key
    // is drawn without waiting for the interval.
    EXPECT_EQ(terminal.str(), "A 10%\n\r\x1b[1A\x1b[JA 10%\nB 20%\n");
    terminal.str("");
    board.WriteLine("second");
    // Erased before the line, drawn again after it.
    EXPECT_EQ(terminal.str(), "\r\x1b[2A\x1b[JA 10%\nB 20%\n");
    EXPECT_EQ(out.str(), "first\nsecond\n");
}

TEST_F(ConsoleBoardTest, RedrawsAtMostEveryIntervalUnlessForced) {
    board.SetProgress("a", "A 1%", false);
    terminal.str("");
    now += std::chrono::milliseconds(50);
    board.SetProgress("a", "A 2%", false);
    EXPECT_EQ(terminal.str(), "");
    // The forced draw shows 3%; the 2% text held back before it never reaches the terminal.
    board.SetProgress("a", "A 3%", true);
    EXPECT_EQ(terminal.str(), "\r\x1b[1A\x1b[JA 3%\n");
    terminal.str("");
    // The interval counts from the forced draw at 50 ms. Counted from the first draw at 0, it
    // would already be over here and 4% would appear.
    now += CConsoleBoard::kRedrawInterval - std::chrono::milliseconds(1);
    board.SetProgress("a", "A 4%", false);
    EXPECT_EQ(terminal.str(), "");
    now += std::chrono::milliseconds(1);
    board.SetProgress("a", "A 5%", false);
    EXPECT_EQ(terminal.str(), "\r\x1b[1A\x1b[JA 5%\n");
}

TEST_F(ConsoleBoardTest, EndedLineStaysAboveTheBlock) {
    board.SetProgress("a", "A 50%", false);
    board.SetProgress("b", "B 60%", false);
    terminal.str("");
    // The final text takes the place above the remaining block and no longer belongs to it, so the
    // next erase goes up one line, not two.
    board.EndProgress("a", "A done");
    EXPECT_EQ(terminal.str(), "\r\x1b[2A\x1b[JA done\nB 60%\n");
    terminal.str("");
    board.EndProgress("b", "B failed");
    EXPECT_EQ(terminal.str(), "\r\x1b[1A\x1b[JB failed\n");
    terminal.str("");
    board.WriteLine("table");  // no block left: nothing to erase
    EXPECT_EQ(terminal.str(), "");
}

TEST(ConsoleBoardWithoutProgress, WritesLinesOnly) {
    std::ostringstream out;
    // With a null terminal even a forced update draws nothing, and the closing text does not fall
    // back to standard output.
    CConsoleBoard board(out, nullptr);
    board.SetProgress("a", "A 1%", true);
    board.WriteLine("line");
    board.EndProgress("a", "A done");
    EXPECT_FALSE(board.ShowsProgress());
    EXPECT_EQ(out.str(), "line\n");
}

struct LineCase {
    const char* name;
    int64_t done;
    int64_t total;
    double seconds;
    const char* state;
    const char* line;
};

class ProgressLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLineTest, ShowsBytesPercentSpeedAndTimeLeft) {
    const LineCase& c = GetParam();
    EXPECT_EQ(CTerminalProgress::Line("02:00:00:00:00:01", c.done, c.total, c.seconds, c.state),
              c.line);
}

// In "kibibytes", 1536 of 300008 bytes is 0.51%, shown as 0%, and the 298472 bytes left at 1536
// B/s take 194.3 s, shown rounded up as 3 min 15 s. An empty total counts as 100%, zero seconds
// give "-" for the speed, and "gibibytes" needs more than 32 signed bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressLineTest,
    ::testing::Values(
        LineCase{"start", 0, 67108864, 0, "", "02:00:00:00:00:01  0 B / 64.0 MiB    0%  -"},
        LineCase{"quarter", 16777216, 67108864, 2, "",
                 "02:00:00:00:00:01  16.0 MiB / 64.0 MiB   25%  8.0 MiB/s  6 s left"},
        LineCase{"waiting", 67108864, 67108864, 4, "waiting for the device",
                 "02:00:00:00:00:01  64.0 MiB / 64.0 MiB  100%  16.0 MiB/s  waiting for the "
                 "device"},
        LineCase{"smallFile", 500, 500, 0.5, "done",
                 "02:00:00:00:00:01  500 B / 500 B  100%  1000 B/s  done"},
        LineCase{"kibibytes", 1536, 300008, 1, "",
                 "02:00:00:00:00:01  1.5 KiB / 293.0 KiB    0%  1.5 KiB/s  3 min 15 s left"},
        LineCase{"emptyTotal", 0, 0, 0, "done", "02:00:00:00:00:01  0 B / 0 B  100%  -  done"},
        LineCase{"gibibytes", 3221225472, 3221225472, 1, "",
                 "02:00:00:00:00:01  3.0 GiB / 3.0 GiB  100%  3.0 GiB/s"}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return std::string(row.param.name); });

TEST(TerminalProgressTest, LineAppearsWithBytesAndStaysWithTheOutcome) {
    std::ostringstream out;
    std::ostringstream terminal;
    auto board = std::make_shared<CConsoleBoard>(out, &terminal);
    CTerminalProgress none(board, "02:00:00:00:00:02");
    none.OnWaiting();
    none.OnFinished(false);
    EXPECT_EQ(terminal.str(), "");  // never moved a byte: no line

    CTerminalProgress progress(board, "02:00:00:00:00:01");
    progress.OnBytes(0, 2048);
    EXPECT_NE(terminal.str().find("02:00:00:00:00:01  0 B / 2.0 KiB    0%"), std::string::npos);
    progress.OnBytes(2048, 2048);  // the last bytes are drawn at once
    EXPECT_NE(terminal.str().find("2.0 KiB / 2.0 KiB  100%"), std::string::npos);
    progress.OnWaiting();
    EXPECT_NE(terminal.str().find("  waiting for the device\n"), std::string::npos);
    terminal.str("");
    progress.OnFinished(true);
    // This board runs on the real clock, so the speed between the percentage and the outcome
    // varies; only the two ends are compared.
    EXPECT_TRUE(
        terminal.str().starts_with("\r\x1b[1A\x1b[J02:00:00:00:00:01  2.0 KiB / 2.0 KiB  100%"))
        << terminal.str();
    EXPECT_TRUE(terminal.str().ends_with("  done\n")) << terminal.str();
    EXPECT_EQ(out.str(), "");
}

TEST(FleetReportTest, AlignsColumnsAndKeepsResultsPrintable) {
    CFleetReport report;
    // The second row leaves out its status and prints "-". The result column is sized by the
    // escaped text: 18 characters for the last row, not its 15 raw ones.
    report.Add({"02:00:00:00:00:01", "10.0.0.1", "done", "9"});
    report.Add({"-", "10.0.0.100", "not found"});
    report.Add({"02:00:00:00:00:03", "10.0.0.3", "failed: bad\x1b[2J", "6"});
    std::ostringstream out;
    report.Print(out);
    EXPECT_EQ(out.str(),
              "MAC                ADDRESS     RESULT              LAST STATUS\n"
              "02:00:00:00:00:01  10.0.0.1    done                9\n"
              "-                  10.0.0.100  not found           -\n"
              "02:00:00:00:00:03  10.0.0.3    failed: bad\\x1B[2J  6\n");
}

}  // namespace
