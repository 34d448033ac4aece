// The marks of a repeated scan: new, changed and gone rows, kept until the next change.
#include <gtest/gtest.h>

#include "gui/shared/change_marks.h"

// How a failed expectation shows a row.
void PrintTo(const MarkedRow& row, std::ostream* out) {
    *out << row.key << "=" << row.values << "/" << CChangeMarks::Note(row.mark);
}

namespace {

using Answers = std::vector<std::pair<std::string, std::string>>;

// One scan: the rows and marks shown before it, the key and value pairs that answered in order of
// arrival, and the rows that must be shown after it.
struct MarksCase {
    const char* name;
    std::vector<MarkedRow> listed;
    Answers answered;
    std::vector<MarkedRow> expected;
};

constexpr RowMark kNone = RowMark::None;
constexpr RowMark kNew = RowMark::New;
constexpr RowMark kChanged = RowMark::Changed;
constexpr RowMark kGone = RowMark::Gone;

// Marks are replaced as a whole once anything differs. With a, b, c listed and d, b, c answering,
// d is new, b is changed (2 to 5), c loses its old New mark and a is gone. Answered rows come
// first in the order of the answers, gone ones after them. When nothing differs, the old marks
// stay, and a row already gone is no new difference. For a key that answers twice the first value
// counts, so the 9 for a changes nothing.
TEST(ChangeMarksTest, MarksTheLastChangeUntilTheNextOne) {
    const MarksCase cases[] = {
        {"first scan: every row is new",
         {},
         {{"a", "1"}, {"b", "2"}},
         {{"a", "1", kNew}, {"b", "2", kNew}}},
        {"same answers: the marks stay",
         {{"a", "1", kNew}, {"b", "2", kNone}},
         {{"a", "1"}, {"b", "2"}},
         {{"a", "1", kNew}, {"b", "2", kNone}}},
        {"a changed value replaces the marks",
         {{"a", "1", kNew}, {"b", "2", kNone}},
         {{"a", "1"}, {"b", "3"}},
         {{"a", "1", kNone}, {"b", "3", kChanged}}},
        {"a device that no longer answers is gone and stays listed",
         {{"a", "1", kNone}, {"b", "2", kNone}},
         {{"a", "1"}},
         {{"a", "1", kNone}, {"b", "2", kGone}}},
        {"gone stays gone; unchanged answers keep their marks",
         {{"a", "1", kChanged}, {"b", "2", kGone}},
         {{"a", "1"}},
         {{"a", "1", kChanged}, {"b", "2", kGone}}},
        {"a gone device answering again is new",
         {{"a", "1", kNone}, {"b", "2", kGone}},
         {{"b", "2"}, {"a", "1"}},
         {{"b", "2", kNew}, {"a", "1", kNone}}},
        {"new, changed and gone at once",
         {{"a", "1", kNone}, {"b", "2", kNone}, {"c", "3", kNew}},
         {{"d", "4"}, {"b", "5"}, {"c", "3"}},
         {{"d", "4", kNew}, {"b", "5", kChanged}, {"c", "3", kNone}, {"a", "1", kGone}}},
        {"a device answering twice counts once",
         {{"a", "1", kNone}},
         {{"a", "1"}, {"a", "9"}},
         {{"a", "1", kNone}}},
        {"nothing answered: every row gone", {{"a", "1", kNew}}, {}, {{"a", "1", kGone}}},
    };
    // The vectors are compared element by element, so a right mark in the wrong position fails
    // too.
    for (const MarksCase& c : cases)
        EXPECT_EQ(CChangeMarks::AfterScan(c.listed, c.answered), c.expected) << c.name;
}

// STREQ compares the characters, where EXPECT_EQ would compare the pointers. It also tells "" from
// a null pointer, so an unmarked row must still give a valid empty string.
TEST(ChangeMarksTest, TooltipNotes) {
    EXPECT_STREQ(CChangeMarks::Note(kGone), "gone");
    EXPECT_STREQ(CChangeMarks::Note(kNew), "new");
    EXPECT_STREQ(CChangeMarks::Note(kChanged), "changed");
    EXPECT_STREQ(CChangeMarks::Note(kNone), "");
}

}  // namespace
