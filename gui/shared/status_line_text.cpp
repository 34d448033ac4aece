/*
 * Collects the parts that apply, in a fixed order, and joins them with one separator. The device
 * count comes first in each case. While a scan runs only "Scanning..." follows it, and the report
 * and failure passed in are ignored.
 */
#include "gui/shared/status_line_text.h"

#include <vector>

namespace {

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator goes in only once the text holds something, so the line never starts with
        // one.
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

}  // namespace

std::string CStatusLineText::Compose(int devices, bool scanning, const ScanReport& report,
                                     const std::string& failure) {
    std::vector<std::string> parts;
    parts.push_back(devices == 1 ? "1 device" : std::to_string(devices) + " devices");
    if (scanning) {
        parts.push_back("Scanning...");
        return Join(parts, "  |  ");
    }
    if (!report.interfaces.empty()) parts.push_back("Interfaces: " + Join(report.interfaces, ", "));
    if (report.swept) {
        parts.push_back("Swept " + std::to_string(report.sweepAsked) +
                        " addresses: " + std::to_string(report.sweepFound) + " found");
    }
    for (const std::string& subnet : report.notSwept) parts.push_back("Not swept: " + subnet);
    if (report.lostReplies > 0) {
        // A loss count above zero is shown whatever lostRepliesKnown says; the "cannot be known"
        // part also needs at least one round.
        parts.push_back("Lost replies: " + std::to_string(report.lostReplies));
    } else if (!report.lostRepliesKnown && report.rounds > 0) {
        parts.push_back("Lost replies: cannot be known on this system");
    }
    if (!report.limit.empty()) parts.push_back(report.LimitNote());
    // A failure takes the hint's place, so an empty list after a failed scan shows the failure
    // alone.
    if (!failure.empty()) {
        parts.push_back(failure);
    } else if (devices == 0 && report.rounds > 0) {
        parts.push_back(ScanReport::NothingFoundHint());
    }
    return Join(parts, "  |  ");
}

std::string CStatusLineText::WithNote(const std::string& line, const std::string& note) {
    return note.empty() ? line : line + "  |  " + note;
}
