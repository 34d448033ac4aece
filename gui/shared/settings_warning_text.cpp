/*
 * Turns the reasons from CheckNetSettings into one question, or into an empty text when there are
 * none.
 */
#include "gui/shared/settings_warning_text.h"

#include "discovery/model/settings_check.h"

std::string CSettingsWarningText::Compose(const CNetSettings& settings,
                                          const std::vector<uint32_t>& otherAddresses) {
    const std::vector<std::string> reasons = CheckNetSettings(
        settings.GetIp(), settings.GetNetmask(), settings.GetGateway(), otherAddresses);
    if (reasons.empty()) return {};
    std::string text = "These settings may leave the device unreachable:\n";
    // Each reason brings its own newline in front, which leaves a blank line after the heading.
    for (const std::string& reason : reasons) text += "\n- " + reason;
    text += "\n\nSend them anyway?";
    return text;
}
