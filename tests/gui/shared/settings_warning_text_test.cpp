// The question before unsound settings go out.
#include <gtest/gtest.h>

#include "gui/shared/settings_warning_text.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Takes each address as one number from Ip(). The MAC, user name and password stay the same, so
// only the three addresses can decide whether a test sees a warning.
CNetSettings Settings(uint32_t ip, uint32_t netmask, uint32_t gateway) {
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 1};
    return CNetSettings(mac, ip, netmask, gateway, "admin", "pw");
}

TEST(SettingsWarningTextTest, SoundSettingsNeedNoQuestion) {
    EXPECT_EQ(CSettingsWarningText::Compose(
                  Settings(Ip(10, 0, 0, 5), Ip(255, 255, 255, 0), Ip(10, 0, 0, 1)), {}),
              "");
}

TEST(SettingsWarningTextTest, ListsEachReasonAndAsksWhetherToSend) {
    const std::string text = CSettingsWarningText::Compose(
        Settings(Ip(127, 0, 0, 3), Ip(255, 0, 0, 0), 0), {Ip(10, 0, 0, 9)});
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix; the closing "- " shows that the first reason follows at once.
    EXPECT_EQ(text.rfind("These settings may leave the device unreachable:\n\n- ", 0), 0u) << text;
    EXPECT_NE(text.find("\n- the address 127.0.0.3 is a loopback address"), std::string::npos)
        << text;
    // The closing question is 2 newlines and 17 characters, hence 19.
    EXPECT_EQ(text.substr(text.size() - 19), "\n\nSend them anyway?") << text;
}

TEST(SettingsWarningTextTest, AnAddressAnotherListedDeviceHoldsIsAClash) {
    const std::string text = CSettingsWarningText::Compose(
        Settings(Ip(10, 0, 0, 9), Ip(255, 255, 255, 0), Ip(10, 0, 0, 1)), {Ip(10, 0, 0, 9)});
    EXPECT_NE(text.find("10.0.0.9"), std::string::npos) << text;
}

}  // namespace
