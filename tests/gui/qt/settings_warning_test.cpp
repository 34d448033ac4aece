// The question before new network settings go out: none for sound settings, a Yes/No listing
// the reasons otherwise, and the answer decides.
#include "gui/qt/settings_warning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/ui_test_devices.h"

namespace {

// Runs the confirmation step over a table of network settings, with a hook standing in for the
// message box so that no one has to click. Each row gives the settings, the addresses of other
// devices and the scripted answer, then the reason the question must contain and whether Confirm
// may let the settings go out. The hook is shared state outside the test, so every run puts the
// former one back.
struct WarningCase {
    const char* name;
    uint32_t ip, netmask, gateway;
    std::vector<uint32_t> others;
    bool answer;
    const char* reason;  // nullptr: no question
    bool sent;
};

class SettingsWarningConfirm : public ::testing::TestWithParam<WarningCase> {};

TEST_P(SettingsWarningConfirm, AsksOnlyForUnsoundSettings) {
    const WarningCase& c = GetParam();
    std::vector<std::string> questions;
    // The lambda holds references to questions and c, which die with this test body, so it must
    // not stay installed after the test.
    auto previous = CSettingsWarning::SetHook([&](const QString& text) {
        questions.push_back(text.toStdString());
        return c.answer;
    });
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 1};
    const CNetSettings settings(mac, c.ip, c.netmask, c.gateway, "admin", "pw");
    const bool sent = CSettingsWarning::Confirm(nullptr, settings, c.others);
    // Restored before the checks, because a failing ASSERT_EQ returns at once and would leave the
    // hook pointing at dead locals.
    CSettingsWarning::SetHook(previous);
    EXPECT_EQ(sent, c.sent);
    if (c.reason == nullptr) {
        EXPECT_TRUE(questions.empty());
    } else {
        // Exactly one question is allowed, and the count has to be asserted first because the next
        // line reads questions[0].
        ASSERT_EQ(questions.size(), 1u);
        // Only a part of the text is matched, so the wording around the reason may change freely.
        EXPECT_NE(questions[0].find(c.reason), std::string::npos) << questions[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsWarningConfirm,
                         ::testing::Values(WarningCase{"sound",
                                                       Ip(10, 0, 0, 5),
                                                       Ip(255, 255, 255, 0),
                                                       Ip(10, 0, 0, 1),
                                                       {},
                                                       false,
                                                       nullptr,
                                                       true},
                                           WarningCase{"loopbackYes",
                                                       Ip(127, 0, 0, 3),
                                                       Ip(255, 0, 0, 0),
                                                       0,
                                                       {},
                                                       true,
                                                       "127.0.0.3 is a loopback address",
                                                       true},
                                           WarningCase{"loopbackNo",
                                                       Ip(127, 0, 0, 3),
                                                       Ip(255, 0, 0, 0),
                                                       0,
                                                       {},
                                                       false,
                                                       "127.0.0.3 is a loopback address",
                                                       false},
                                           WarningCase{"addressInUseNo",
                                                       Ip(10, 0, 0, 5),
                                                       Ip(255, 255, 255, 0),
                                                       0,
                                                       {Ip(10, 0, 0, 5)},
                                                       false,
                                                       "10.0.0.5",
                                                       false}),
                         [](const ::testing::TestParamInfo<WarningCase>& row) {
                             // These names become part of the test names, so GoogleTest needs them
                             // unique and free of blanks and punctuation.
                             return std::string(row.param.name);
                         });

}  // namespace
