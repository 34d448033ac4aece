// The IP address entry: four fields of 0..255, first field most significant, blank reads 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gui/qt/ip_address_edit.h"

namespace {

// Checks a CIpAddressEdit from three sides: the address set and read back directly, the address
// that results from typing, and the place where the focus ends after a key. Each parameterized
// suite takes a case struct whose name CaseName turns into the test suffix, so names must be
// unique within a suite and hold just letters, digits and underscores. The tests that press keys
// first show and activate their window, because keys go to QApplication::focusWidget(), which is
// null while no window of the application is active.
template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& param) {
    return param.param.name;
}

struct AddressCase {
    const char* name;
    uint32_t address;
    // In display order: fields[0] is the top byte of address and fields[3] the lowest.
    const char* fields[4];
};

class IpAddressEditTest : public ::testing::TestWithParam<AddressCase> {};

// For "lan", 0xC0A80114 splits into C0, A8, 01 and 14, shown as 192, 168, 1 and 20.
TEST_P(IpAddressEditTest, SetShowsFieldsMostSignificantFirstAndReadsBack) {
    const AddressCase& c = GetParam();
    CIpAddressEdit edit;
    edit.SetAddress(c.address);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(edit.Field(i)->text().toStdString(), c.fields[i]) << i;
    EXPECT_EQ(edit.GetAddress(), c.address);
    // Holds for address 0 too: its fields show "0" and so are filled in. GetAddress returns 0 for
    // a blank edit as well, so IsBlank is what tells the two apart.
    EXPECT_FALSE(edit.IsBlank());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, IpAddressEditTest,
    ::testing::Values(AddressCase{"zero", 0u, {"0", "0", "0", "0"}},
                      AddressCase{"lan", 0xC0A80114u, {"192", "168", "1", "20"}},
                      AddressCase{"all", 0xFFFFFFFFu, {"255", "255", "255", "255"}},
                      AddressCase{"loopback", 0x7F000001u, {"127", "0", "0", "1"}}),
    CaseName<AddressCase>);

TEST(IpAddressEdit, BlankFieldsReadAsZero) {
    CIpAddressEdit edit;
    EXPECT_TRUE(edit.IsBlank());
    EXPECT_EQ(edit.GetAddress(), 0u);
    edit.Field(0)->setText(QStringLiteral("10"));
    edit.Field(3)->setText(QStringLiteral("7"));
    // 10 lands in the top byte and 7 in the lowest; the two blank fields between them add 0.
    EXPECT_EQ(edit.GetAddress(), 0x0A000007u);
    // Has to empty the fields, not write "0" into them, or IsBlank would stay false.
    edit.ClearAddress();
    EXPECT_TRUE(edit.IsBlank());
    EXPECT_EQ(edit.GetAddress(), 0u);
}

struct TypingCase {
    const char* name;
    const char* typed;  // into field 0, then on through '.' and full fields
    uint32_t address;
};

class IpAddressTypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(IpAddressTypingTest, TypedTextGivesAddress) {
    const TypingCase& c = GetParam();
    CIpAddressEdit edit;
    edit.show();
    // Without an active window setFocus would not take effect at once and focusWidget() could be
    // null.
    QApplication::setActiveWindow(&edit);
    edit.Field(0)->setFocus();
    // Keys go to whichever field has the focus, as when a user types.
    for (const char ch : std::string(c.typed)) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, ch);
    }
    EXPECT_EQ(edit.GetAddress(), c.address);
}

// In "192168001020" a third digit fills a field, giving 192, 168, 001 and 020. In "300" the last 0
// would make 300, so 30 (0x1E) stays. In "1a2.3" the letter is dropped, leaving 12 (0x0C) and 3.
// In ".5" the dot does not leave the blank field, so 5 becomes the top byte.
INSTANTIATE_TEST_SUITE_P(
    Typing, IpAddressTypingTest,
    ::testing::Values(TypingCase{"dotted", "10.1.2.3", 0x0A010203u},
                      TypingCase{"full_fields_advance", "192168001020", 0xC0A80114u},
                      TypingCase{"over_255_refused", "300", 0x1E000000u},
                      TypingCase{"letters_refused", "1a2.3", 0x0C030000u},
                      TypingCase{"dot_on_blank_field_stays", ".5", 0x05000000u}),
    CaseName<TypingCase>);

// Where the focus goes: the control between two edits, keys pressed from a given widget.
struct FocusCase {
    const char* name;
    const char* start;      // "before", "f0".."f3"
    const char* startText;  // the starting field's text; the cursor stands at `cursor`
    int cursor;
    // Pressed in order, each on the widget that has the focus by then.
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    // A key of the widgets map in the test: "before", "after" or "f0" to "f3".
    const char* focus;  // where the focus ends
};

class IpAddressFocusTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(IpAddressFocusTest, OneTabStopAndFieldMoves) {
    const FocusCase& c = GetParam();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // The three children are created in this order because Qt's default tab order follows
    // creation. The window owns them and deletes them at the end of the test.
    auto* before = new QLineEdit(&window);
    auto* edit = new CIpAddressEdit(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(edit);
    layout->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    std::map<std::string, QWidget*> widgets = {{"before", before}, {"after", after}};
    for (int i = 0; i < 4; ++i) widgets["f" + std::to_string(i)] = edit->Field(i);
    // at() throws on a misspelt name, where operator[] would insert a null widget.
    QWidget* start = widgets.at(c.start);
    start->setFocus();
    if (auto* field = qobject_cast<QLineEdit*>(start)) {
        field->setText(QString::fromLatin1(c.startText));
        // Comes after setText, which puts the cursor at the end of the text.
        field->setCursorPosition(c.cursor);
    }
    for (const auto& [key, modifiers] : c.keys)
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);

    // Stays "none" if the focus is on no widget of the map, so the failure message still says
    // something useful.
    std::string focus = "none";
    for (const auto& [name, widget] : widgets)
        if (widget == QApplication::focusWidget()) focus = name;
    EXPECT_EQ(focus, c.focus);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Qt reports Shift+Tab as Key_Backtab with the Shift modifier set.
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// Tab from f2 must reach "after" without stopping at f3, and Backtab from f3 must reach "before":
// the four fields act as one tab stop. The arrow and Backspace cases differ by cursor: in "10",
// position 2 is the end and Right moves on, while position 1 is inside and the focus stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, IpAddressFocusTest,
    ::testing::Values(
        FocusCase{"tab_enters_first_field", "before", "", 0, {{Qt::Key_Tab, kNone}}, "f0"},
        FocusCase{"tab_leaves_from_first", "f0", "10", 2, {{Qt::Key_Tab, kNone}}, "after"},
        FocusCase{"tab_leaves_from_third", "f2", "1", 1, {{Qt::Key_Tab, kNone}}, "after"},
        FocusCase{"backtab_leaves_from_first", "f0", "", 0, {{Qt::Key_Backtab, kShift}}, "before"},
        FocusCase{"backtab_leaves_from_last", "f3", "4", 1, {{Qt::Key_Backtab, kShift}}, "before"},
        FocusCase{"dot_moves_on", "f0", "10", 2, {{Qt::Key_Period, kNone}}, "f1"},
        FocusCase{"space_moves_on", "f1", "7", 1, {{Qt::Key_Space, kNone}}, "f2"},
        FocusCase{"space_on_blank_field_stays", "f1", "", 0, {{Qt::Key_Space, kNone}}, "f1"},
        FocusCase{"right_at_end_moves_on", "f0", "10", 2, {{Qt::Key_Right, kNone}}, "f1"},
        FocusCase{"right_inside_stays", "f0", "10", 1, {{Qt::Key_Right, kNone}}, "f0"},
        FocusCase{"right_at_end_of_last_stays", "f3", "9", 1, {{Qt::Key_Right, kNone}}, "f3"},
        FocusCase{
            "backspace_at_start_moves_back", "f2", "5", 0, {{Qt::Key_Backspace, kNone}}, "f1"},
        FocusCase{"backspace_inside_deletes", "f2", "5", 1, {{Qt::Key_Backspace, kNone}}, "f2"},
        FocusCase{
            "backspace_at_start_of_first_stays", "f0", "5", 0, {{Qt::Key_Backspace, kNone}}, "f0"},
        FocusCase{"left_at_start_moves_back", "f3", "8", 0, {{Qt::Key_Left, kNone}}, "f2"}),
    CaseName<FocusCase>);

TEST(IpAddressEdit, RightArrowAndBackspaceKeepTheTypedAddress) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* edit = new CIpAddressEdit(&window);
    layout->addWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->Field(0)->setFocus();
    // "10", right arrow, "1", Space, "2", left arrow to the start of field 2: Backspace there
    // moves back to field 1, and the next one deletes its "1".
    const std::vector<Qt::Key> keys = {Qt::Key_1,    Qt::Key_0,         Qt::Key_Right,
                                       Qt::Key_1,    Qt::Key_Space,     Qt::Key_2,
                                       Qt::Key_Left, Qt::Key_Backspace, Qt::Key_Backspace};
    for (Qt::Key key : keys) QTest::keyClick(QApplication::focusWidget(), key, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), edit->Field(1));
    // Field 0 keeps 10 (0x0A), field 1 is blank again after losing its "1", field 2 keeps its 2
    // and field 3 was never filled. A first Backspace that deleted the "2" would show here as a
    // zero third byte.
    EXPECT_EQ(edit->GetAddress(), 0x0A000200u);
}

}  // namespace
