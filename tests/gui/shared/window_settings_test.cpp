// The settings the windows remember, over a storage that keeps its values in a map and counts
// its writes.
#include <gtest/gtest.h>

#include <map>

#include "gui/shared/rescan_period.h"
#include "gui/shared/window_settings.h"

namespace {

// Both members are public so that a test can plant raw stored text, including malformed text, and
// see exactly what was written and in which order.
class MapStorage : public CSettingsStorage {
public:
    // A missing name gives nullopt, which keeps it apart from a value stored as empty text.
    std::optional<std::string> Read(const std::string& name) const override {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    // Logs each call even when the value stays the same, so a write that the settings should have
    // skipped shows up in the list.
    void Write(const std::string& name, const std::string& value) override {
        values[name] = value;
        writes.push_back(name);
    }
    std::map<std::string, std::string> values;
    std::vector<std::string> writes;
};

TEST(WindowSettingsTest, PlacementNeedsAllFourEdges) {
    MapStorage storage;
    CWindowSettings settings(storage);
    storage.values = {{"Left", "10"}, {"Top", "20"}, {"Right", "610"}};
    EXPECT_FALSE(settings.LoadPlacement().has_value());
    // The edge parser skips the leading space and stops at the first character that is not a
    // digit, so this reads as 420. It also supplies the fourth edge, without which there is no
    // placement at all.
    storage.values["Bottom"] = " 420xyz";
    const std::optional<WindowRect> rect = settings.LoadPlacement();
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->left, 10);
    EXPECT_EQ(rect->top, 20);
    EXPECT_EQ(rect->right, 610);
    EXPECT_EQ(rect->bottom, 420);
}

TEST(WindowSettingsTest, StoresOnlyPositiveEdgesThatChanged) {
    MapStorage storage;
    CWindowSettings settings(storage);
    // Left is 0 and so is not stored; the other edges are new and are written in the order Right,
    // Top, Bottom.
    settings.StorePlacement(WindowRect{0, 15, 500, 400});
    EXPECT_EQ(storage.writes, (std::vector<std::string>{"Right", "Top", "Bottom"}));
    EXPECT_EQ(storage.values.count("Left"), 0u);
    EXPECT_EQ(storage.values["Bottom"], "400");
    storage.writes.clear();
    // Left is negative, and Top and Right match what is stored. Only Bottom differs, 401 against
    // 400, so it is the single write.
    settings.StorePlacement(WindowRect{-8, 15, 500, 401});
    EXPECT_EQ(storage.writes, (std::vector<std::string>{"Bottom"}));
}

TEST(WindowSettingsTest, EdgesParseLikeTheSystemsNumberReader) {
    // Leading spaces and one sign are accepted, text without leading digits gives 0, and numbers
    // too large are held at the limits of int. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int before the minus is applied.
    const std::pair<const char*, int> cases[] = {{"120", 120},
                                                 {"  -40", -40},
                                                 {"+7px", 7},
                                                 {"", 0},
                                                 {"x5", 0},
                                                 {"99999999999", 2147483647},
                                                 {"-99999999999", -2147483647 - 1}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(CWindowSettings::ParseEdge(text), value) << text;
}

TEST(WindowSettingsTest, ColumnsComeBackOnlyWhenWhole) {
    MapStorage storage;
    CWindowSettings settings(storage);
    EXPECT_TRUE(settings.LoadColumnWidths(3).empty());
    // Stored just as given, even the width of 20000; the range is checked on loading, where that
    // width turns into 0.
    settings.StoreColumns({40, 0, 20000}, {2, 0, 1});
    EXPECT_EQ(storage.values["ListColumnWidths"], "40,0,20000");
    EXPECT_EQ(storage.values["ListColumnOrder"], "2,0,1");
    // Widths out of the sensible range come back as "none stored".
    EXPECT_EQ(settings.LoadColumnWidths(3), (std::vector<int>{40, 0, 0}));
    EXPECT_EQ(settings.LoadColumnOrder(3), (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(settings.LoadColumnWidths(4).empty());  // another column count
    // An order must name each column from 0 to 2 exactly once. These repeat a column, go past the
    // last one, are too short, are not numbers, leave an entry empty or go below 0, and each is
    // dropped as a whole.
    const char* badOrders[] = {"0,0,1", "0,1,3", "0,1", "a,b,c", "0,,1", "-1,0,1"};
    for (const char* order : badOrders) {
        storage.values["ListColumnOrder"] = order;
        EXPECT_TRUE(settings.LoadColumnOrder(3).empty()) << order;
    }
    // Spaces around an entry and a plus sign are still accepted.
    storage.values["ListColumnOrder"] = " 1 , +2,0";
    EXPECT_EQ(settings.LoadColumnOrder(3), (std::vector<int>{1, 2, 0}));
}

TEST(WindowSettingsTest, SortAndTheSmallerSettings) {
    MapStorage storage;
    CWindowSettings settings(storage);
    EXPECT_FALSE(settings.LoadSort(8).has_value());
    settings.StoreSort(ListSort{5, 0});
    ASSERT_TRUE(settings.LoadSort(8).has_value());
    EXPECT_EQ(settings.LoadSort(8)->column, 5);
    EXPECT_EQ(settings.LoadSort(8)->ascending, 0);
    // Columns count from 0, so column 5 is valid in a list of 8 but lies just past the end of a
    // list of 5.
    EXPECT_FALSE(settings.LoadSort(5).has_value());  // beyond the columns
    // Read more strictly than a window edge: trailing text voids the value instead of leaving 2.
    storage.values["ListSortColumn"] = "2x";
    EXPECT_FALSE(settings.LoadSort(8).has_value());

    EXPECT_FALSE(settings.LoadTransferButtonsShown());
    // Drops the log of the sort writes, so that only the two calls below are counted.
    storage.writes.clear();
    settings.StoreTransferButtonsShown(true);
    settings.StoreTransferButtonsShown(true);  // unchanged: not written again
    EXPECT_EQ(storage.writes, (std::vector<std::string>{"ShowTransferButtons"}));
    EXPECT_TRUE(settings.LoadTransferButtonsShown());
    EXPECT_EQ(storage.values["ShowTransferButtons"], "1");

    EXPECT_EQ(settings.LoadSearchRange(), "");
    settings.StoreSearchRange("10.0.0.0/24");
    EXPECT_EQ(settings.LoadSearchRange(), "10.0.0.0/24");
}

TEST(WindowSettingsTest, RescanPeriodIsOneOfTheChoicesOrOff) {
    MapStorage storage;
    CWindowSettings settings(storage);
    EXPECT_EQ(settings.LoadRescanPeriod(), 0);  // off by default
    settings.StoreRescanPeriod(60);
    EXPECT_EQ(storage.values["RescanEvery"], "60");
    EXPECT_EQ(settings.LoadRescanPeriod(), 60);
    settings.StoreRescanPeriod(7);  // no choice: stored as off
    EXPECT_EQ(settings.LoadRescanPeriod(), 0);
    // The stored text must be a whole number and one of the choices. "10s" is off, though an edge
    // would read it as 10, and a number too large is off instead of being held at the limit.
    const struct {
        const char* stored;
        int period;
    } cases[] = {{"30", 30}, {" 300 ", 300}, {"1", 0},          {"-10", 0},
                 {"10s", 0}, {"", 0},        {"99999999999", 0}};
    for (const auto& c : cases) {
        storage.values["RescanEvery"] = c.stored;
        EXPECT_EQ(settings.LoadRescanPeriod(), c.period) << "stored: '" << c.stored << "'";
    }
    // Each choice has a text; off is the first.
    const auto& choices = CRescanPeriod::Choices();
    // Stops the test on an empty list, since front() needs at least one element.
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices.front().seconds, 0);
    EXPECT_EQ(CRescanPeriod::IndexOf(300), 4u);
    // A period that is not offered falls back to index 0, the entry for off.
    EXPECT_EQ(CRescanPeriod::IndexOf(11), 0u);
}

}  // namespace
