#pragma once
// Which of the main window's commands the list's selection enables, why a disabled one is off,
// and what a double-click on the list does. Both windows ask here and decide nothing themselves.
#include <cstddef>
#include <string>

class CDeviceInfo;

enum class WindowCommand { Configure, Show, Firmware, CfgDownload, CfgUpload };

// What a double-click on the list runs; the selection decides, not the clicked place.
enum class DoubleClickAction { Nothing, Configure, Show };

struct CommandStates {
    bool configure = false;
    bool show = false;
    bool firmware = false;
    bool cfgDownload = false;
    bool cfgUpload = false;

    bool Enabled(WindowCommand command) const;
};

class CCommandRules {
public:
    // `selected` is how many rows are selected; `device` the record of the only selected row
    // (null with none or several selected).
    static CommandStates ForSelection(size_t selected, const CDeviceInfo* device);
    // Why `command`'s button is disabled for this selection; empty when it is enabled.
    static std::string WhyDisabled(WindowCommand command, size_t selected,
                                   const CDeviceInfo* device);
    // The double-click rule: a device at 127.0.0.1 is configured, any other shown.
    static DoubleClickAction OnDoubleClick(const CDeviceInfo* device);
    // The context menu's "Show in Browser" and "Configure..." (Rescan is always enabled): with
    // exactly one row selected, also a device at 127.0.0.1 whose Show button is off.
    static bool MenuEntryEnabled(size_t selected) { return selected == 1; }
};
