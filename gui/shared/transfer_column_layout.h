#pragma once
// Where Firmware, Cfg Download and Cfg Upload stand while the user has them shown: in the button
// column under Exit, at the column's own step, so that none overlaps another button, the list or
// the status line. The window then keeps a client height that holds the whole column.
#include "gui/shared/main_window_layout.h"

class CTransferColumnLayout {
public:
    // Moves the three transfer buttons of `layout` under its Exit button: Firmware, Cfg Download,
    // Cfg Upload.
    static void PlaceUnderExit(MainWindowLayout& layout);
    // The least client height that holds the lengthened column and its gap to the bottom edge.
    static int MinClientHeight();
};
