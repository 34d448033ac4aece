#include "gui/shared/transfer_column_layout.h"

namespace {

constexpr int kBottomGap = 10;

}  // namespace

void CTransferColumnLayout::PlaceUnderExit(MainWindowLayout& layout) {
    // The step of the four buttons above: a button's height and the gap under it.
    const int step = layout.exit.y - layout.show.y;
    LayoutRect* const column[] = {&layout.firmware, &layout.cfgDownload, &layout.cfgUpload};
    int y = layout.exit.y;
    for (LayoutRect* button : column) {
        y += step;
        *button = LayoutRect{layout.exit.x, y, layout.exit.width, layout.exit.height};
    }
}

int CTransferColumnLayout::MinClientHeight() {
    MainWindowLayout layout = CMainWindowLayout::For(0, 0);
    PlaceUnderExit(layout);
    return layout.cfgUpload.y + layout.cfgUpload.height + kBottomGap;
}
