/*
 * Computes the list and the seven buttons from the client size. The list and the button column
 * follow the width; only the list's height and Cfg Download follow the height.
 */
#include "gui/shared/main_window_layout.h"

namespace {

constexpr int kListLeft = 4;
constexpr int kListTop = 87;
constexpr int kRightReserve = 110;
constexpr int kBottomMargin = 4;
constexpr int kGap = 10;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

MainWindowLayout CMainWindowLayout::For(int width, int height) {
    MainWindowLayout layout;
    layout.list = {kListLeft, kListTop, width - kRightReserve, height - kListTop - kBottomMargin};
    // At width 400 this is 400 - 110 + (110 + 10 - 75) / 2 = 312, with the halves cut off.
    const int x = width - kRightReserve + (kRightReserve + kGap - kButtonWidth) / 2;
    const auto button = [x](int y) { return LayoutRect{x, y, kButtonWidth, kButtonHeight}; };
    // These four stand 35 pixels apart, at y 97, 132, 167 and 202.
    layout.rescan = button(kListTop + kGap);
    layout.configure = button(kListTop + kButtonHeight + 2 * kGap);
    layout.show = button(kListTop + 2 * kButtonHeight + 3 * kGap);
    layout.exit = button(kListTop + 3 * kButtonHeight + 4 * kGap);
    layout.cfgUpload = button(4 + 4 * kListTop + 4 * kButtonHeight);
    layout.firmware = button(4 + 5 * kListTop + 5 * kButtonHeight);
    layout.cfgDownload = button(height - 2 * kGap - kButtonHeight);
    return layout;
}
