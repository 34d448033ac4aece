// Which commands a selection enables, why a disabled one is off, and the double-click rule.
#include <gtest/gtest.h>

#include "gui/shared/command_rules.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// One selection and what it must enable. The two reason fields hold a fragment that the full
// reason must contain, so its wording can grow around the fragment without breaking the table.
struct SelectionCase {
    const char* name;
    size_t selected;
    bool device;  // the only selected row's record is there
    uint32_t ip;
    uint8_t fourthMacByte;
    CommandStates expected;
    const char* whyShowOff;      // nullptr: Show is enabled
    const char* whyFirmwareOff;  // nullptr: Firmware is enabled
};

TEST(CommandRulesTest, SelectionEnablesTheCommandsThatFitIt) {
    const SelectionCase cases[] = {
        {"nothing selected", 0, false, 0, 0, {}, "No row selected", "No row selected"},
        {"two selected", 2, false, 0, 0x04, {}, "only one", "only one"},
        {"one plain device", 1, true, Ip(10, 0, 0, 7), 0x00,
         CommandStates{.configure = true, .show = true}, nullptr,
         "This kind of device takes no transfers"},
        {"one device at 127.0.0.1", 1, true, Ip(127, 0, 0, 1), 0x00,
         CommandStates{.configure = true}, "127.0.0.1 has no web page yet",
         "This kind of device takes no transfers"},
        {"one device taking transfers", 1, true, Ip(10, 0, 0, 8), 0x04,
         CommandStates{true, true, true, true, true}, nullptr, nullptr},
        {"127.0.0.1 taking transfers", 1, true, Ip(127, 0, 0, 1), 0x04,
         CommandStates{.configure = true, .firmware = true, .cfgDownload = true, .cfgUpload = true},
         "127.0.0.1", nullptr},
        {"127.0.0.2 is not the loopback rule", 1, true, Ip(127, 0, 0, 2), 0x00,
         CommandStates{.configure = true, .show = true}, nullptr,
         "This kind of device takes no transfers"},
        {"one selected row whose record went", 1, false, 0, 0, CommandStates{.configure = true},
         "no longer listed", "no longer listed"},
    };
    for (const SelectionCase& c : cases) {
        TestDevice wanted;
        wanted.ip = c.ip;
        wanted.mac = Mac(1, c.fourthMacByte);
        const std::unique_ptr<CDeviceInfo> record = wanted.Make();
        // The record is built for each case, but a null pointer is passed when the table says it
        // is not there. The unique_ptr stays in scope for the whole iteration, so the raw pointer
        // remains valid for the calls below.
        const CDeviceInfo* device = c.device ? record.get() : nullptr;
        const CommandStates states = CCommandRules::ForSelection(c.selected, device);
        EXPECT_EQ(states.configure, c.expected.configure) << c.name;
        EXPECT_EQ(states.show, c.expected.show) << c.name;
        EXPECT_EQ(states.firmware, c.expected.firmware) << c.name;
        EXPECT_EQ(states.cfgDownload, c.expected.cfgDownload) << c.name;
        EXPECT_EQ(states.cfgUpload, c.expected.cfgUpload) << c.name;
        const std::string whyShow =
            CCommandRules::WhyDisabled(WindowCommand::Show, c.selected, device);
        const std::string whyFirmware =
            CCommandRules::WhyDisabled(WindowCommand::Firmware, c.selected, device);
        // An enabled command must give an empty reason, not just one without the fragment.
        if (c.whyShowOff == nullptr) {
            EXPECT_EQ(whyShow, "") << c.name;
        } else {
            EXPECT_NE(whyShow.find(c.whyShowOff), std::string::npos) << c.name << ": " << whyShow;
        }
        if (c.whyFirmwareOff == nullptr) {
            EXPECT_EQ(whyFirmware, "") << c.name;
        } else {
            EXPECT_NE(whyFirmware.find(c.whyFirmwareOff), std::string::npos)
                << c.name << ": " << whyFirmware;
        }
        // Configure's reason is empty exactly when Configure is enabled, so the button and its
        // explanation cannot disagree.
        EXPECT_EQ(CCommandRules::WhyDisabled(WindowCommand::Configure, c.selected, device).empty(),
                  c.expected.configure)
            << c.name;
    }
}

TEST(CommandRulesTest, DoubleClickConfiguresTheLoopbackDeviceAndShowsAnyOther) {
    TestDevice loopback;
    loopback.ip = Ip(127, 0, 0, 1);
    TestDevice other;
    other.ip = Ip(192, 168, 1, 20);
    EXPECT_EQ(CCommandRules::OnDoubleClick(loopback.Make().get()), DoubleClickAction::Configure);
    EXPECT_EQ(CCommandRules::OnDoubleClick(other.Make().get()), DoubleClickAction::Show);
    EXPECT_EQ(CCommandRules::OnDoubleClick(nullptr), DoubleClickAction::Nothing);
}

// This rule takes only the count, with no device, so it cannot tell one kind of device from
// another.
TEST(CommandRulesTest, MenuEntriesNeedExactlyOneRow) {
    EXPECT_FALSE(CCommandRules::MenuEntryEnabled(0));
    EXPECT_TRUE(CCommandRules::MenuEntryEnabled(1));
    EXPECT_FALSE(CCommandRules::MenuEntryEnabled(2));
}

}  // namespace
