// The IP address entry: four fields of 0..255, first field most significant, blank reads 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ui/ip_address_edit.h"

namespace {

// Serves both suites below; T needs a member `name` that is unique in its suite and made of
// letters, digits and underscores.
template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& param) {
    return param.param.name;
}

struct AddressCase {
    const char* name;
    uint32_t address;
    // Expected text from the top byte down: 0xC0A80114 splits into C0, A8, 01 and 14, shown as
    // 192, 168, 1 and 20.
    const char* fields[4];
};

class IpAddressEditTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(IpAddressEditTest, SetShowsFieldsMostSignificantFirstAndReadsBack) {
    const AddressCase& c = GetParam();
    CIpAddressEdit edit;
    edit.SetAddress(c.address);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(edit.Field(i)->text().toStdString(), c.fields[i]) << i;
    EXPECT_EQ(edit.GetAddress(), c.address);
    // Matters most for the zero row: four fields showing "0" are an entered address, although
    // blank fields read as 0 too.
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
    // Field 0 gives the top byte 0x0A and field 3 the lowest, 0x07; the two fields still blank add
    // nothing.
    EXPECT_EQ(edit.GetAddress(), 0x0A000007u);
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
    // Qt reports a focus widget only in the active window, so without this the loop below would
    // find none.
    QApplication::setActiveWindow(&edit);
    edit.Field(0)->setFocus();
    // Keys go to whichever field has the focus, as when a user types.
    for (const char ch : std::string(c.typed)) {
        // Looked up again for each key, because a '.' or a full field moves the focus on.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, ch);
    }
    EXPECT_EQ(edit.GetAddress(), c.address);
}

// For "300" the last digit is refused and field 0 keeps 30, which is 0x1E. In "1a2.3" the letter
// is dropped, leaving 12 and 3. The dot of ".5" does not leave the blank field, so the 5 lands in
// field 0.
INSTANTIATE_TEST_SUITE_P(
    Typing, IpAddressTypingTest,
    ::testing::Values(TypingCase{"dotted", "10.1.2.3", 0x0A010203u},
                      TypingCase{"full_fields_advance", "192168001020", 0xC0A80114u},
                      TypingCase{"over_255_refused", "300", 0x1E000000u},
                      TypingCase{"letters_refused", "1a2.3", 0x0C030000u},
                      TypingCase{"dot_on_blank_field_stays", ".5", 0x05000000u}),
    CaseName<TypingCase>);

}  // namespace
