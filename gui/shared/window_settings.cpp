/*
 * Converts the windows' remembered state to and from the texts in a settings storage that it
 * refers to but does not own. Loading treats stored text as unreliable: numbers are parsed
 * strictly or clamped, lists are checked for length and content, and whatever fails becomes an
 * empty result, a zero or a fixed default. Storing placement, button visibility and the rescan
 * period goes through WriteIfChanged, which reads before it writes; columns, sort and search range
 * are written each time.
 */
#include "gui/shared/window_settings.h"

#include <charconv>
#include <climits>

#include "gui/shared/rescan_period.h"

namespace {

// Exclusive upper limit: a stored width of 9999 is kept, 10000 is dropped.
constexpr int kMaxColumnWidth = 10000;

// The range from tab to carriage return also covers line feed, vertical tab and form feed. Plain
// comparisons do not depend on the locale and accept negative char values, which std::isspace does
// not.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Trimmed(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Writes the form ParseList reads back: 80, 120 and 60 become "80,120,60", and an empty list
// becomes an empty text.
std::string JoinList(const std::vector<int>& numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(numbers[i]);
    }
    return text;
}

}  // namespace

// Lenient, unlike ParseList: reading stops at the first character that is not a digit, so " -12px"
// gives -12, and a text without a leading number gives 0.
int CWindowSettings::ParseEdge(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at INT_MAX + 1 keeps the next multiplication by ten within long long
        // however many digits follow. It is one above INT_MAX so that its negation is exactly
        // INT_MIN; a positive result is cut back to INT_MAX below.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturate
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::vector<int> CWindowSettings::ParseList(const std::string& text, int count) {
    std::vector<int> numbers;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // For the last part comma is npos, and substr cuts the oversized length down to the rest
        // of the text.
        std::string part = Trimmed(text.substr(start, comma - start));
        // std::from_chars accepts a minus sign but no plus sign, so a leading plus is removed
        // first.
        if (!part.empty() && part.front() == '+') part.erase(0, 1);
        int n = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), n);
        // One bad part rejects the whole list: "10,,30" has an empty part, "10,2x" leaves a
        // character unread, and a number too large for int sets the error.
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) return {};
        numbers.push_back(n);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (static_cast<int>(numbers.size()) != count) return {};
    return numbers;
}

std::optional<WindowRect> CWindowSettings::LoadPlacement() const {
    int edges[4] = {};  // Left, Right, Top, Bottom in reading order
    const char* names[4] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        const std::optional<std::string> value = m_storage.Read(names[i]);
        if (!value) return std::nullopt;
        edges[i] = ParseEdge(*value);
    }
    // The edges were read as left, right, top, bottom, but WindowRect is filled as left, top,
    // right, bottom, hence the swapped middle indices.
    return WindowRect{edges[0], edges[2], edges[1], edges[3]};
}

void CWindowSettings::StorePlacement(const WindowRect& frame) {
    const std::pair<const char*, int> edges[4] = {
        {"Right", frame.right}, {"Left", frame.left}, {"Top", frame.top}, {"Bottom", frame.bottom}};
    // An unchanged rectangle writes nothing: the windows ask on every move and resize.
    for (const auto& [name, edge] : edges)
        if (edge > 0) WriteIfChanged(name, std::to_string(edge));
}

std::vector<int> CWindowSettings::LoadColumnWidths(int count) const {
    std::vector<int> widths = ParseList(m_storage.Read("ListColumnWidths").value_or(""), count);
    // An unusable width costs only its own column: "80,0,20000" loads as 80, 0, 0, where 0 means
    // nothing is stored.
    for (int& width : widths)
        if (width <= 0 || width >= kMaxColumnWidth) width = 0;
    return widths;
}

std::vector<int> CWindowSettings::LoadColumnOrder(int count) const {
    std::vector<int> order = ParseList(m_storage.Read("ListColumnOrder").value_or(""), count);
    // ParseList has already fixed the length at `count` or zero, so ruling out numbers out of
    // range and repeats leaves a true permutation. "0,2,1" passes for three columns; "0,0,1" gives
    // an empty order. The range test must come first because the number indexes `seen`.
    std::vector<bool> seen(static_cast<size_t>(count), false);
    for (int logical : order) {
        if (logical < 0 || logical >= count || seen[static_cast<size_t>(logical)]) return {};
        seen[static_cast<size_t>(logical)] = true;
    }
    return order;
}

void CWindowSettings::StoreColumns(const std::vector<int>& widths, const std::vector<int>& order) {
    m_storage.Write("ListColumnWidths", JoinList(widths));
    m_storage.Write("ListColumnOrder", JoinList(order));
}

std::optional<ListSort> CWindowSettings::LoadSort(int columnCount) const {
    const std::string text = Trimmed(m_storage.Read("ListSortColumn").value_or(""));
    int column = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), column);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || column < 0 ||
        column >= columnCount)
        return std::nullopt;
    // Only the exact text "0" means descending; a missing or different value sorts ascending.
    const int ascending = m_storage.Read("ListSortAscending").value_or("") == "0" ? 0 : 1;
    return ListSort{column, ascending};
}

void CWindowSettings::StoreSort(const ListSort& sort) {
    m_storage.Write("ListSortColumn", std::to_string(sort.column));
    m_storage.Write("ListSortAscending", std::to_string(sort.ascending));
}

bool CWindowSettings::LoadTransferButtonsShown() const {
    return m_storage.Read("ShowTransferButtons").value_or("") == "1";
}

void CWindowSettings::StoreTransferButtonsShown(bool shown) {
    WriteIfChanged("ShowTransferButtons", shown ? "1" : "0");
}

std::string CWindowSettings::LoadSearchRange() const {
    return m_storage.Read("SearchRange").value_or("");
}

void CWindowSettings::StoreSearchRange(const std::string& text) {
    m_storage.Write("SearchRange", text);
}

void CWindowSettings::WriteIfChanged(const std::string& name, const std::string& value) {
    // Read gives an optional, and an empty one differs from every string, so a missing value is
    // written even when the new text is empty.
    if (m_storage.Read(name) != value) m_storage.Write(name, value);
}

int CWindowSettings::LoadRescanPeriod() const {
    const std::optional<std::string> value = m_storage.Read("RescanEvery");
    return value ? CRescanPeriod::Parse(Trimmed(*value)) : 0;
}

void CWindowSettings::StoreRescanPeriod(int seconds) {
    // The seconds pass through the same parser that LoadRescanPeriod uses, so what is stored is a
    // period that parser has produced.
    WriteIfChanged("RescanEvery", std::to_string(CRescanPeriod::Parse(std::to_string(seconds))));
}
