// What the configure dialog shows for a device and what a password may hold.
#include <gtest/gtest.h>

#include "gui/shared/configure_form.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Every field differs from the dialog's defaults, so a default shown by mistake would fail.
TEST(ConfigureFormTest, ShowsTheDevicesSettings) {
    TestDevice wanted;
    wanted.ip = Ip(192, 168, 1, 20);
    // Mac takes the last byte first and the fourth byte second, hence 02:00:00:04:00:21 and the
    // indexes 5 and 3 below.
    wanted.mac = Mac(0x21, 0x04);
    wanted.version = "T3300 V2.1";
    wanted.netmask = Ip(255, 255, 0, 0);
    wanted.gateway = Ip(192, 168, 1, 1);
    const ConfigureForm form = CConfigureForm::For(wanted.Make().get());
    EXPECT_EQ(form.groupTitle, "T3300 V2.1");
    EXPECT_EQ(form.macText, "02:00:00:04:00:21");
    EXPECT_EQ(form.ip, Ip(192, 168, 1, 20));
    EXPECT_EQ(form.netmask, Ip(255, 255, 0, 0));
    EXPECT_EQ(form.router, Ip(192, 168, 1, 1));
    EXPECT_EQ(form.mac[3], 0x04);
    EXPECT_EQ(form.mac[5], 0x21);
}

TEST(ConfigureFormTest, ADeviceWithoutSettingsGetsDefaults) {
    struct Case {
        const char* name;
        uint32_t netmask;
        uint32_t shownNetmask;
    };
    const Case cases[] = {{"no netmask", 0, Ip(255, 255, 255, 0)},
                          {"all ones", Ip(255, 255, 255, 255), Ip(255, 255, 255, 0)},
                          {"a real one", Ip(255, 0, 0, 0), Ip(255, 0, 0, 0)}};
    for (const Case& c : cases) {
        TestDevice wanted;
        wanted.ip = Ip(127, 0, 0, 1);  // a device that has no address yet
        wanted.netmask = c.netmask;
        wanted.gateway = 0;
        const ConfigureForm form = CConfigureForm::For(wanted.Make().get());
        EXPECT_FALSE(form.ip.has_value()) << c.name;
        EXPECT_FALSE(form.router.has_value()) << c.name;
        EXPECT_EQ(form.netmask, c.shownNetmask) << c.name;
    }
    // Without a record the form is still returned, with an empty MAC text.
    EXPECT_EQ(CConfigureForm::For(nullptr).macText, "");
}

// The samples sit at the edges: 0x7E is allowed and 0x7F is not, 0x9F is refused and 0xA0 is
// allowed. The loop variable is an int so that a failure prints a number and not a control
// character.
TEST(ConfigureFormTest, PasswordsAreSingleByteTextWithinTheRequestsRoom) {
    for (int c : {0x20, 0x61, 0x7E, 0xA0, 0xFF})
        EXPECT_TRUE(CConfigureForm::PasswordCharAllowed(static_cast<unsigned char>(c))) << c;
    for (int c : {0x00, 0x09, 0x7F, 0x80, 0x9F})
        EXPECT_FALSE(CConfigureForm::PasswordCharAllowed(static_cast<unsigned char>(c))) << c;
    // The request's password field holds 100 bytes, its closing NUL included.
    EXPECT_EQ(CConfigureForm::PasswordMax(), 99u);
}

}  // namespace
