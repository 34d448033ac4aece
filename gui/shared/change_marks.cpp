/*
 * Compares a scan's answers with the rows listed before it and gives each row a fresh mark. One
 * flag records whether anything changed and decides at the end if the fresh marks stand or the
 * earlier ones return.
 */
#include "gui/shared/change_marks.h"

#include <unordered_map>
#include <unordered_set>

std::vector<MarkedRow> CChangeMarks::AfterScan(
    const std::vector<MarkedRow>& listed,
    const std::vector<std::pair<std::string, std::string>>& answered) {
    std::unordered_map<std::string, const MarkedRow*> before;
    // The map points into `listed`; of two rows with one key the first counts.
    for (const MarkedRow& row : listed) before.emplace(row.key, &row);
    std::vector<MarkedRow> after;
    std::unordered_set<std::string> seen;
    bool changed = false;
    for (const auto& [key, values] : answered) {
        if (!seen.insert(key).second) continue;  // a second answer of one device counts once
        const auto it = before.find(key);
        RowMark mark = RowMark::None;
        // A gone device that answers again is new, even with unchanged values.
        if (it == before.end() || it->second->mark == RowMark::Gone)
            mark = RowMark::New;
        else if (it->second->values != values)
            mark = RowMark::Changed;
        // If this stays false, every answered key was listed before, so the at() below finds it.
        changed = changed || mark != RowMark::None;
        after.push_back({key, values, mark});
    }
    for (const MarkedRow& row : listed) {
        if (seen.count(row.key) > 0) continue;
        // A row that was gone already is no change, so a device that stays away does not wipe the
        // other marks.
        changed = changed || row.mark != RowMark::Gone;
        after.push_back({row.key, row.values, RowMark::Gone});
    }
    // Nothing changed: the marks of the last change stay.
    if (!changed)
        for (MarkedRow& row : after)
            if (row.mark != RowMark::Gone) row.mark = before.at(row.key)->mark;
    return after;
}

const char* CChangeMarks::Note(RowMark mark) {
    switch (mark) {
        case RowMark::New:
            return "new";
        case RowMark::Changed:
            return "changed";
        case RowMark::Gone:
            return "gone";
        case RowMark::None:
            break;
    }
    return "";
}
