/*
 * Holds the one table of choices and maps seconds and stored text onto it. IndexOf falls back to
 * index 0, which means off only while Off stands first.
 */
#include "gui/shared/rescan_period.h"

#include <charconv>

const std::vector<RescanChoice>& CRescanPeriod::Choices() {
    static const std::vector<RescanChoice> choices = {
        {0, "Off"},           {10, "Every 10 seconds"}, {30, "Every 30 seconds"},
        {60, "Every minute"}, {300, "Every 5 minutes"}, {900, "Every 15 minutes"}};
    return choices;
}

size_t CRescanPeriod::IndexOf(int seconds) {
    const std::vector<RescanChoice>& choices = Choices();
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].seconds == seconds) return i;
    return 0;
}

int CRescanPeriod::Parse(const std::string& text) {
    int seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The number must fill the whole text: "30" gives 30, "30s" gives 0.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
    // 45 parses but is no choice, so it ends as 0.
    return Choices()[IndexOf(seconds)].seconds;
}
