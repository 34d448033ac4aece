// Progress lines that fit the terminal: the forms a transfer's line takes on 80, 60 and fewer
// columns, the board cutting and erasing by the width asked at each drawing (a resize), the
// line of a range search and the count of a run over many devices.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/console/console_board.h"
#include "cli/console/fleet_progress.h"
#include "cli/console/progress_text.h"
#include "cli/console/terminal_progress.h"
#include "cli/scan/scan_progress_line.h"

namespace {

struct WidthCase {
    const char* name;
    int columns;
    const char* state;
    const char* line;
};

class ProgressWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ProgressWidthTest, TheRichestFormThatLeavesTheLastColumnFree) {
    const WidthCase& c = GetParam();
    // 12 of 24 MiB after 2.5 s: 4.8 MiB/s, 3 s left.
    const std::string line =
        CTerminalProgress::Line("02:00:00:00:00:01", 12582912, 25165824, 2.5, c.state, c.columns);
    EXPECT_EQ(line, c.line);
    if (c.columns > 0) {
        EXPECT_LT(line.size(), static_cast<size_t>(c.columns));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ProgressWidthTest,
    ::testing::Values(
        WidthCase{"unlimited", 0, "",
                  "02:00:00:00:00:01  12.0 MiB / 24.0 MiB   50%  4.8 MiB/s  3 s left"},
        WidthCase{"eighty", 80, "",
                  "02:00:00:00:00:01  12.0 MiB / 24.0 MiB   50%  4.8 MiB/s  3 s left"},
        WidthCase{"sixty", 60, "", "02:00:00:00:00:01  12.0 MiB   50%  4.8 MiB/s  3 s left"},
        WidthCase{"sixtyWaiting", 60, "waiting for the device",
                  "02:00:00:00:00:01   50%  4.8 MiB/s  waiting for the device"},
        WidthCase{"fortyFive", 45, "", "02:00:00:00:00:01   50%  4.8 MiB/s  3 s left"},
        WidthCase{"forty", 40, "", "02:00:00:00:00:01   50%  3 s left"},
        WidthCase{"thirty", 30, "", "02:00:00:00:00:01   50%  3 s "},
        WidthCase{"twenty", 20, "", "02:00:00:00:00:01  "}),
    [](const ::testing::TestParamInfo<WidthCase>& row) { return std::string(row.param.name); });

TEST(ProgressTextTest, Durations) {
    EXPECT_EQ(CProgressText::Duration(0), "0 s");
    EXPECT_EQ(CProgressText::Duration(0.2), "1 s");
    EXPECT_EQ(CProgressText::Duration(59), "59 s");
    EXPECT_EQ(CProgressText::Duration(60), "1 min 00 s");
    EXPECT_EQ(CProgressText::Duration(3599), "59 min 59 s");
    EXPECT_EQ(CProgressText::Duration(3600 * 26 + 120), "26 h 02 min");
    EXPECT_EQ(CProgressText::Duration(-3), "0 s");
}

TEST(ConsoleBoardWidthTest, LinesAreCutAndAResizeIsFollowed) {
    std::ostringstream out, terminal;
    int columns = 10;
    CConsoleBoard board(
        out, &terminal, [] { return CConsoleBoard::Clock::time_point{}; },
        [&columns] { return columns; });
    board.SetProgress("a", "0123456789abc", true);
    EXPECT_EQ(terminal.str(), "012345678\n");  // the last column stays free: no wrap
    terminal.str("");
    columns = 4;  // made narrower: the drawn line of 9 now takes 3 rows
    board.SetProgress("a", "0123456789abc", true);
    EXPECT_EQ(terminal.str(), "\r\x1b[3A\x1b[J012\n");
    terminal.str("");
    columns = 0;  // the width is unknown: nothing is cut
    board.EndProgress("a", "0123456789abc done");
    EXPECT_EQ(terminal.str(), "\r\x1b[1A\x1b[J0123456789abc done\n");
}

TEST(ScanProgressLineTest, AskedAnsweredAndTimeLeft) {
    CScanProgress::Snapshot now;
    now.total = 65534;
    now.asked = 20000;
    now.answered = 12;
    // 45534 left at 1000 a second, and the quiet second after the last.
    EXPECT_EQ(CScanProgressLine::Text(now, 1000, 0),
              "Searching: asked 20000 of 65534, 12 answered, 47 s left");
    EXPECT_EQ(CScanProgressLine::Text(now, 1000, 50),
              "asked 20000 of 65534, 12 answered, 47 s left");
    EXPECT_EQ(CScanProgressLine::Text(now, 1000, 42), "20000/65534, 12 answered, 47 s left");
    EXPECT_EQ(CScanProgressLine::Text(now, 1000, 12), "20000/65534");

    std::ostringstream terminal;
    CScanProgressLine line(&terminal, 1000, [] { return 0; });
    line.Draw(CScanProgress::Snapshot{});  // nothing to ask yet: nothing drawn
    line.Clear();
    EXPECT_EQ(terminal.str(), "");
    line.Draw(now);
    line.Clear();
    EXPECT_EQ(terminal.str(),
              "\rSearching: asked 20000 of 65534, 12 answered, 47 s left\x1b[K\r\x1b[K");
    CScanProgressLine none(nullptr, 1000, nullptr);
    none.Draw(now);  // no terminal: nothing happens
}

TEST(FleetProgressTest, CountsAndTimeLeftAtThePaceSoFar) {
    EXPECT_EQ(CFleetProgress::Line(0, 0, 4, 8, 1, 0), "Devices: 0 of 8 done, 4 running");
    EXPECT_EQ(CFleetProgress::Line(2, 1, 4, 8, 10, 0),
              "Devices: 2 of 8 done, 1 failed, 4 running, 30 s left");
    EXPECT_EQ(CFleetProgress::Line(2, 1, 4, 8, 10, 40), "2 of 8 done, 1 failed, 30 s left");
    EXPECT_EQ(CFleetProgress::Line(8, 0, 0, 8, 80, 0), "Devices: 8 of 8 done");

    std::ostringstream out, terminal;
    auto board = std::make_shared<CConsoleBoard>(out, &terminal);
    CFleetProgress count(board, 2);
    count.Started();
    count.Finished(false);
    count.Started();
    count.Finished(true);
    count.End();
    EXPECT_TRUE(terminal.str().ends_with("Devices: 2 of 2 done, 1 failed\n")) << terminal.str();
}

}  // namespace
