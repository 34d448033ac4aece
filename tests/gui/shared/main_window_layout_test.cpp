// Where the main window's list and buttons stand as the window is resized.
#include <gtest/gtest.h>

#include "gui/shared/main_window_layout.h"

namespace {

TEST(MainWindowLayoutTest, ListFillsTheLeftAndButtonsStandInAColumn) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1200, 900}, std::pair{390, 320}}) {
        const MainWindowLayout layout = CMainWindowLayout::For(w, h);
        EXPECT_EQ(layout.list.x + layout.list.width + 106, w);  // the right reserve
        EXPECT_EQ(layout.list.y + layout.list.height + 4, h);   // the bottom margin
        const LayoutRect column[] = {layout.rescan, layout.configure, layout.show, layout.exit};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_GT(column[i].x, layout.list.x + layout.list.width) << w;
            EXPECT_LE(column[i].x + column[i].width, w) << w;
            if (i > 0) {
                EXPECT_GT(column[i].y, column[i - 1].y + column[i - 1].height) << w;
            }
        }
        // Cfg Download keeps its distance to the bottom edge.
        EXPECT_EQ(layout.cfgDownload.y + layout.cfgDownload.height, h - 20) << w;
    }
}

}  // namespace
