// The transfer buttons, when shown, stand under Exit in the button column without overlapping.
#include <gtest/gtest.h>

#include "gui/shared/transfer_column_layout.h"

namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: one at y 0
// with height 10 and another at y 10 are apart.
bool Overlap(const LayoutRect& a, const LayoutRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The right and bottom edges may equal the window's size, since a rectangle ends just before x +
// width and y + height.
bool Inside(const LayoutRect& r, int w, int h) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h;
}

TEST(TransferColumnLayoutTest, ButtonsFollowExitAtTheColumnsStep) {
    MainWindowLayout layout = CMainWindowLayout::For(756, 463);
    CTransferColumnLayout::PlaceUnderExit(layout);
    // The tops are 35 apart: 237 + 35 = 272 and 272 + 35 = 307.
    EXPECT_EQ(layout.firmware.y, 237);
    EXPECT_EQ(layout.cfgDownload.y, 272);
    EXPECT_EQ(layout.cfgUpload.y, 307);
    for (const LayoutRect& r : {layout.firmware, layout.cfgDownload, layout.cfgUpload}) {
        EXPECT_EQ(r.x, layout.exit.x);
        EXPECT_EQ(r.width, layout.exit.width);
        EXPECT_EQ(r.height, layout.exit.height);
    }
}

TEST(TransferColumnLayoutTest, NoButtonOverlapsOrLeavesTheWindowFromTheLeastHeightUp) {
    const int least = CTransferColumnLayout::MinClientHeight();
    EXPECT_EQ(least, 342);
    // The first size pairs a narrow window with the least height, where the column has the least
    // room to spare.
    for (const auto& [w, h] : {std::pair{390, least}, std::pair{756, 463}, std::pair{1270, 770},
                               std::pair{2000, 1400}}) {
        MainWindowLayout layout = CMainWindowLayout::For(w, h);
        CTransferColumnLayout::PlaceUnderExit(layout);
        const LayoutRect rects[] = {layout.list,        layout.rescan,   layout.configure,
                                    layout.show,        layout.exit,     layout.firmware,
                                    layout.cfgDownload, layout.cfgUpload};
        for (size_t i = 0; i < std::size(rects); ++i) {
            EXPECT_TRUE(Inside(rects[i], w, h)) << w << "x" << h << " control " << i;
            // Starting after i compares each pair once and never a rectangle with itself: 28 pairs
            // for the 8 controls.
            for (size_t j = i + 1; j < std::size(rects); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << w << "x" << h << " " << i << "/" << j;
        }
    }
}

}  // namespace
