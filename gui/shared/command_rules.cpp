/*
 * Turns the count of selected rows and the one selected record into enabled flags, reasons and a
 * double-click action. WhyDisabled asks ForSelection first, so a button and its explanation rest
 * on the same rule. Each answer comes from the arguments alone; no state is kept between calls.
 */
#include "gui/shared/command_rules.h"

#include "discovery/model/device_info.h"

bool CommandStates::Enabled(WindowCommand command) const {
    switch (command) {
        case WindowCommand::Configure:
            return configure;
        case WindowCommand::Show:
            return show;
        case WindowCommand::Firmware:
            return firmware;
        case WindowCommand::CfgDownload:
            return cfgDownload;
        case WindowCommand::CfgUpload:
            return cfgUpload;
    }
    return false;
}

CommandStates CCommandRules::ForSelection(size_t selected, const CDeviceInfo* device) {
    CommandStates states;
    const bool one = selected == 1;
    // The count is part of the test, so with two rows selected even a non-null record enables
    // nothing.
    const bool transfers = one && device != nullptr && device->TakesTransfers();
    states.configure = one;
    states.show = one && device != nullptr && !device->IsAtLoopback();
    states.firmware = transfers;
    states.cfgDownload = transfers;
    states.cfgUpload = transfers;
    return states;
}

std::string CCommandRules::WhyDisabled(WindowCommand command, size_t selected,
                                       const CDeviceInfo* device) {
    if (ForSelection(selected, device).Enabled(command)) return {};
    // The order of these tests matters, as each line relies on the ones above. With one row and a
    // null record Configure has already returned empty, so only other commands get the "no longer
    // listed" reason.
    if (selected == 0) return "No row selected";
    if (selected > 1) return "Several rows selected; select only one";
    if (device == nullptr) return "The selected device is no longer listed";
    if (command == WindowCommand::Show) return "A device at 127.0.0.1 has no web page yet";
    return "This kind of device takes no transfers";
}

DoubleClickAction CCommandRules::OnDoubleClick(const CDeviceInfo* device) {
    if (device == nullptr) return DoubleClickAction::Nothing;
    return device->IsAtLoopback() ? DoubleClickAction::Configure : DoubleClickAction::Show;
}
