#pragma once
// The one owner of the settings the windows remember and of their value names: the main
// window's rectangle ("Left", "Top", "Right", "Bottom"), the list's column widths and order and
// its sort, whether the transfer buttons are shown, the last address search and the rescan period.
// Every value is a text; a value that is missing or does not parse leaves the window's default.
#include <optional>
#include <string>
#include <vector>

#include "gui/shared/settings_storage.h"

// A screen rectangle; right and bottom are exclusive.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ListSort {
    int column = 0;
    int ascending = 1;
};

class CWindowSettings {
public:
    explicit CWindowSettings(CSettingsStorage& storage) : m_storage(storage) {}

    // Reads "Left", "Right", "Top", "Bottom", stopping at the first missing value.
    std::optional<WindowRect> LoadPlacement() const;
    // Writes "Right", "Left", "Top", "Bottom", each only when above 0 and not stored already.
    void StorePlacement(const WindowRect& frame);

    // The stored width of each column (0: none stored for it); empty when none are stored.
    std::vector<int> LoadColumnWidths(int count) const;
    // The stored visual order of the columns when it names each of `count` columns once.
    std::vector<int> LoadColumnOrder(int count) const;
    void StoreColumns(const std::vector<int>& widths, const std::vector<int>& order);
    std::optional<ListSort> LoadSort(int columnCount) const;
    void StoreSort(const ListSort& sort);

    bool LoadTransferButtonsShown() const;
    void StoreTransferButtonsShown(bool shown);
    std::string LoadSearchRange() const;
    void StoreSearchRange(const std::string& text);
    // "Rescan Every...": seconds, 0 for off (CRescanPeriod).
    int LoadRescanPeriod() const;
    void StoreRescanPeriod(int seconds);

    // The number at the start of a stored text: white space, an optional sign, digits.
    static int ParseEdge(const std::string& text);
    // Comma-separated whole numbers, exactly `count` of them; empty otherwise.
    static std::vector<int> ParseList(const std::string& text, int count);

private:
    void WriteIfChanged(const std::string& name, const std::string& value);

    CSettingsStorage& m_storage;
};
