#pragma once
// The marks a repeated scan leaves on the list's rows: a device that was not listed is new, one
// whose values differ from its last answer changed, one that no longer answers is gone (it stays
// listed, greyed, "gone" in its tooltip). Marks describe the last change: a scan that changes
// nothing keeps them, the next scan that changes anything replaces them. Rows are keyed by the
// device's MAC address; `values` is any text of the row's values (the row texts joined).
#include <string>
#include <utility>
#include <vector>

enum class RowMark { None, New, Changed, Gone };

struct MarkedRow {
    std::string key;
    std::string values;
    RowMark mark = RowMark::None;

    bool operator==(const MarkedRow&) const = default;
};

class CChangeMarks {
public:
    // The rows after a scan that answered `answered` (key, values; in the scan's order), given
    // the rows listed before it (gone ones included). The answered rows come first, in their
    // order, then the gone ones in their earlier order.
    static std::vector<MarkedRow> AfterScan(
        const std::vector<MarkedRow>& listed,
        const std::vector<std::pair<std::string, std::string>>& answered);
    // The tooltip note of a marked row: "new", "changed", "gone" or empty.
    static const char* Note(RowMark mark);
};
