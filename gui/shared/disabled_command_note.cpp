/*
 * Puts the button's name in front of the reason from WhyDisabled, so the reasons are worded in one
 * place.
 */
#include "gui/shared/disabled_command_note.h"

#include <cctype>

std::string CDisabledCommandNote::For(WindowCommand command, size_t selected,
                                      const CDeviceInfo* device) {
    std::string reason = CCommandRules::WhyDisabled(command, selected, device);
    // An empty reason means the command is enabled; past this line reason[0] is a real character.
    if (reason.empty()) return {};
    // The reason goes on after a colon; "A device at..." reads on as "a device at...".
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    // The name must become a std::string first, since two C strings cannot be joined with +.
    return std::string(ButtonName(command)) + " is off: " + reason;
}

const char* CDisabledCommandNote::ButtonName(WindowCommand command) {
    switch (command) {
        case WindowCommand::Configure:
            return "Configure";
        case WindowCommand::Show:
            return "Show";
        case WindowCommand::Firmware:
            return "Firmware";
        case WindowCommand::CfgDownload:
            return "Cfg Download";
        case WindowCommand::CfgUpload:
            return "Cfg Upload";
    }
    return "";
}
