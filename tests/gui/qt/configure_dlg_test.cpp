// The configure dialog: what it shows for a device, what OK and the cancel paths leave in
// m_settings, and the password edit's limits.
#include "gui/qt/configure_dlg.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "gui/qt/ip_address_edit.h"
#include "tests/support/reply_builder.h"

namespace {

// Checks CConfigureDlg without a device list or a network. MakeDevice builds a record from a
// made-up reply, SetDevice hands it over, and Create fills the controls from it. The tests then
// read or type into the controls by id and finish either through OnCommand or, in the ending
// cases, through a real modal run. What the user accepted is read from m_settings, which stays
// empty until OK and after each cancel path. The record is needed only until Create returns.
constexpr std::array<uint8_t, 6> kMac{0x00, 0x40, 0x8C, 0x04, 0xA1, 0x7F};

std::unique_ptr<CDeviceInfo> MakeDevice(uint32_t ip, uint32_t netmask, uint32_t gateway,
                                        const std::string& version = "T3300 V2.31") {
    const ReplyBuilder reply =
        ReplyBuilder().Mac(kMac).Version(version).Netmask(netmask).Gateway(gateway).Status("0");
    // This buffer goes away when the function returns, so the record must not keep pointers into
    // it.
    const std::vector<uint8_t> buffer = reply.Buffer();
    return std::make_unique<CDeviceInfo>(ip, buffer.data(), reply.Size());
}

// What an IP address entry shows: "" when blank, else the dotted fields.
std::string Shown(const CIpAddressEdit* edit) {
    // Only a fully blank entry gives "". One with just the outer fields filled, 10 and 9, would
    // give "10...9", so a partly blank entry cannot pass for either an empty or a complete one.
    if (edit->IsBlank()) return "";
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) text += '.';
        text += edit->Field(i)->text().toStdString();
    }
    return text;
}

// Types any characters, as a keyboard with those keys would.
void TypeText(QWidget* widget, const QString& text) {
    // The character travels as the event's text under an unknown key code, so characters without a
    // plain key of their own, such as the euro sign, reach the widget too.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

CIpAddressEdit* Ip(const CConfigureDlg& d, int id) { return d.ItemAs<CIpAddressEdit>(id); }
QLineEdit* Edit(const CConfigureDlg& d, int id) { return d.ItemAs<QLineEdit>(id); }

void ExpectEmpty(const CNetSettings& s) {
    // Starts as ones, so that a GetMac which wrote nothing would fail the comparison with zeros.
    uint8_t mac[6] = {1, 1, 1, 1, 1, 1};
    s.GetMac(mac);
    EXPECT_EQ(std::vector<uint8_t>(mac, mac + 6), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(s.GetIp(), 0u);
    EXPECT_EQ(s.GetNetmask(), 0u);
    EXPECT_EQ(s.GetGateway(), 0u);
    EXPECT_EQ(s.GetUserName(), "");
    EXPECT_EQ(s.GetPassword(), "");
}

std::vector<uint8_t> MacOf(const CNetSettings& s) {
    uint8_t mac[6] = {};
    s.GetMac(mac);
    return {mac, mac + 6};
}

// Pairs what the dialog shows for a device with what OK reads back from the same controls. A blank
// entry ("") reads back as 0.
struct FieldCase {
    const char* name;
    uint32_t ip, netmask, gateway;
    const char* shownIp;
    const char* shownNetmask;
    const char* shownRouter;
    uint32_t okIp, okNetmask, okGateway;  // m_settings after OK without typing
};

class ConfigureFieldsTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ConfigureFieldsTest, ShowsDeviceValuesAndOkTakesThemBack) {
    const FieldCase& c = GetParam();
    const auto device = MakeDevice(c.ip, c.netmask, c.gateway);
    CConfigureDlg dialog;
    dialog.SetDevice(device.get());
    ASSERT_TRUE(dialog.Create());

    EXPECT_EQ(Shown(Ip(dialog, CConfigureDlg::kIdIpAddress)), c.shownIp);
    EXPECT_EQ(Shown(Ip(dialog, CConfigureDlg::kIdNetmask)), c.shownNetmask);
    EXPECT_EQ(Shown(Ip(dialog, CConfigureDlg::kIdRouter)), c.shownRouter);
    EXPECT_EQ(Edit(dialog, CConfigureDlg::kIdMac)->text(), "00:40:8C:04:A1:7F");
    EXPECT_EQ(Edit(dialog, CConfigureDlg::kIdUserName)->text(), "admin");
    EXPECT_EQ(Edit(dialog, CConfigureDlg::kIdPassword)->text(), "");
    ExpectEmpty(dialog.m_settings);  // nothing before OK

    // Presses OK through the command handler, with no modal loop, so the outcome is read from
    // result().
    dialog.OnCommand(CTemplateDialog::kIdOk);
    EXPECT_EQ(dialog.result(), CTemplateDialog::kIdOk);
    EXPECT_EQ(dialog.m_settings.GetIp(), c.okIp);
    EXPECT_EQ(dialog.m_settings.GetNetmask(), c.okNetmask);
    EXPECT_EQ(dialog.m_settings.GetGateway(), c.okGateway);
    EXPECT_EQ(MacOf(dialog.m_settings), std::vector<uint8_t>(kMac.begin(), kMac.end()));
    EXPECT_EQ(dialog.m_settings.GetUserName(), "admin");
    EXPECT_EQ(dialog.m_settings.GetPassword(), "");
}

// Addresses are numbers with the first field in the highest byte: 0xC0A80114 is C0.A8.01.14, that
// is 192.168.1.20.
constexpr uint32_t kLoop = 0x7F000001u, kLan = 0xC0A80114u, kGw = 0xC0A80101u;
constexpr uint32_t kOnes = 0xFFFFFFFFu, kClassB = 0xFFFF0000u, kClassC = 0xFFFFFF00u;

INSTANTIATE_TEST_SUITE_P(
    Devices, ConfigureFieldsTest,
    ::testing::Values(
        FieldCase{"loopback_ones_nogw", kLoop, kOnes, 0, "", "255.255.255.0", "", 0, kClassC, 0},
        FieldCase{"loopback_zero_gw", kLoop, 0, kGw, "", "255.255.255.0", "192.168.1.1", 0, kClassC,
                  kGw},
        FieldCase{"loopback_classb_nogw", kLoop, kClassB, 0, "", "255.255.0.0", "", 0, kClassB, 0},
        FieldCase{"zero_ones_gw", 0, kOnes, kGw, "0.0.0.0", "255.255.255.0", "192.168.1.1", 0,
                  kClassC, kGw},
        FieldCase{"zero_zero_nogw", 0, 0, 0, "0.0.0.0", "255.255.255.0", "", 0, kClassC, 0},
        FieldCase{"lan_classb_gw", kLan, kClassB, kGw, "192.168.1.20", "255.255.0.0", "192.168.1.1",
                  kLan, kClassB, kGw},
        FieldCase{"lan_ones_nogw", kLan, kOnes, 0, "192.168.1.20", "255.255.255.0", "", kLan,
                  kClassC, 0},
        FieldCase{"lan_zero_gw", kLan, 0, kGw, "192.168.1.20", "255.255.255.0", "192.168.1.1", kLan,
                  kClassC, kGw}),
    [](const ::testing::TestParamInfo<FieldCase>& param) { return std::string(param.param.name); });

TEST(ConfigureDlg, InitialisationSetsTextsReadOnlyStateAndPasswordCharacter) {
    const auto device = MakeDevice(kLan, kClassB, kGw, "T3300 V2.31");
    CConfigureDlg dialog;
    dialog.SetDevice(device.get());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle(), "Kandrel");
    const std::vector<std::pair<int, const char*>> labels = {
        {CConfigureDlg::kIdMacLabel, "Mac Address:"},
        {CConfigureDlg::kIdIpLabel, "IP Address:"},
        {CConfigureDlg::kIdNetmaskLabel, "NetMask:"},
        {CConfigureDlg::kIdRouterLabel, "Router:"},
        {CConfigureDlg::kIdPasswordLabel, "Password:"},
        {CConfigureDlg::kIdUserNameLabel, "User Name:"}};
    for (const auto& [id, text] : labels) {
        // Checked first because the next line uses the pointer; a missing label would otherwise
        // crash the suite.
        ASSERT_NE(dialog.ItemAs<QLabel>(id), nullptr) << id;
        EXPECT_EQ(dialog.ItemAs<QLabel>(id)->text(), text) << id;
    }
    EXPECT_EQ(dialog.ItemAs<QGroupBox>(CConfigureDlg::kIdExpertGroup)->title(),
              "Expert Mode (Optional)");
    // The caption of this group is the version text from the device's reply.
    EXPECT_EQ(dialog.ItemAs<QGroupBox>(CConfigureDlg::kIdDeviceGroup)->title(), "T3300 V2.31");
    EXPECT_TRUE(Edit(dialog, CConfigureDlg::kIdMac)->isReadOnly());
    EXPECT_TRUE(Edit(dialog, CConfigureDlg::kIdUserName)->isReadOnly());
    QLineEdit* password = Edit(dialog, CConfigureDlg::kIdPassword);
    EXPECT_FALSE(password->isReadOnly());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The style is asked on behalf of this very edit, because the character may be set for one
    // widget and differ from the platform's default.
    EXPECT_EQ(
        password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password),
        '*');
}

TEST(ConfigureDlg, EmptyVersionLeavesDeviceGroupWithoutCaption) {
    const auto device = MakeDevice(kLan, kClassB, kGw, "");
    CConfigureDlg dialog;
    dialog.SetDevice(device.get());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.ItemAs<QGroupBox>(CConfigureDlg::kIdDeviceGroup)->title(), "");
}

TEST(ConfigureDlg, BlankFieldsReadAsZeroAndTypedValuesAreTaken) {
    const auto device = MakeDevice(kLan, kClassB, kGw);
    CConfigureDlg dialog;
    dialog.SetDevice(device.get());
    ASSERT_TRUE(dialog.Create());
    // Netmask and router are cleared completely, so all four of their fields are blank and both
    // settings must come out as 0.
    Ip(dialog, CConfigureDlg::kIdNetmask)->ClearAddress();
    Ip(dialog, CConfigureDlg::kIdRouter)->ClearAddress();
    CIpAddressEdit* ip = Ip(dialog, CConfigureDlg::kIdIpAddress);
    ip->ClearAddress();
    QTest::keyClicks(ip->Field(0), "10");
    QTest::keyClicks(ip->Field(3), "9");  // fields 1 and 2 stay blank
    QTest::keyClicks(Edit(dialog, CConfigureDlg::kIdPassword), "s3cr3t pw");
    dialog.OnCommand(CTemplateDialog::kIdOk);
    EXPECT_EQ(dialog.m_settings.GetIp(), 0x0A000009u);
    EXPECT_EQ(dialog.m_settings.GetNetmask(), 0u);
    EXPECT_EQ(dialog.m_settings.GetGateway(), 0u);
    EXPECT_EQ(dialog.m_settings.GetPassword(), "s3cr3t pw");
    EXPECT_EQ(dialog.m_settings.GetUserName(), "admin");
    // The password does not stay behind in the closed dialog's edit.
    EXPECT_EQ(Edit(dialog, CConfigureDlg::kIdPassword)->text(), "");
}

TEST(ConfigureDlg, PasswordTakesAtMost99SingleByteCharacters) {
    const auto device = MakeDevice(kLan, kClassB, kGw);
    CConfigureDlg dialog;
    dialog.SetDevice(device.get());
    ASSERT_TRUE(dialog.Create());
    QLineEdit* password = Edit(dialog, CConfigureDlg::kIdPassword);
    // Of the 120 characters typed the field keeps the first 99 and drops the other 21.
    QTest::keyClicks(password, QString(120, QChar('x')));
    EXPECT_EQ(password->text().size(), 99);
    // The field is full at this point and would refuse further typing for its length alone, which
    // would hide the check on single characters.
    password->clear();
    TypeText(password, QString::fromUtf8("ab\u20ACc\u00E9"));  // the euro sign is refused
    EXPECT_EQ(password->text(), QString::fromUtf8("abc\u00E9"));
    dialog.OnCommand(CTemplateDialog::kIdOk);
    // The setting holds one byte per character: the e with acute accent is stored as 0xE9 and not
    // as the two bytes it takes in UTF-8.
    EXPECT_EQ(dialog.m_settings.GetPassword(), std::string("abc\xE9"));
}

TEST(ConfigureDlg, RecordIsReadOnlyWhileInitialising) {
    auto device = MakeDevice(kLan, kClassB, kGw);
    CConfigureDlg dialog;
    dialog.SetDevice(device.get());
    ASSERT_TRUE(dialog.Create());
    device.reset();  // a scan replaces the row while the dialog is open
    // With the record gone, OK can only use the controls and what the dialog kept from Create.
    // Reading the device here would touch freed memory.
    dialog.OnCommand(CTemplateDialog::kIdOk);
    EXPECT_EQ(MacOf(dialog.m_settings), std::vector<uint8_t>(kMac.begin(), kMac.end()));
    EXPECT_EQ(dialog.m_settings.GetIp(), kLan);
}

// One way to close the dialog. `end` is called while the modal loop runs, and `result` is what
// DoModal must then return.
struct EndingCase {
    const char* name;
    std::function<void(CConfigureDlg&)> end;
    int result;
    // Lets GoogleTest print the case's name when a test fails, instead of the raw bytes of the
    // struct.
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigureEndingTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(ConfigureEndingTest, ModalRunEndsAsExpected) {
    const EndingCase& c = GetParam();
    const auto device = MakeDevice(kLan, kClassB, kGw);
    CConfigureDlg dialog;
    dialog.SetDevice(device.get());
    // Queued before DoModal and run once its loop turns, so the password goes into a live dialog
    // and the cancel paths have something to discard. Both timers have the dialog as their
    // context, so the long one is dropped with it and cannot touch this test's locals later.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClicks(Edit(dialog, CConfigureDlg::kIdPassword), "pw");
        c.end(dialog);
    });
    // Guards the suite against a dialog that a fault leaves open.
    QTimer::singleShot(20000, &dialog, [&] { dialog.EndDialog(-1); });
    // Blocks until the dialog is closed, so it has to come after both timers are set.
    const int result = dialog.DoModal();
    EXPECT_EQ(result, c.result);
    if (c.result == CTemplateDialog::kIdOk) {
        EXPECT_EQ(dialog.m_settings.GetPassword(), "pw");
        EXPECT_EQ(dialog.m_settings.GetIp(), kLan);
    } else {
        // "pw" was typed in these cases too, so an empty result shows that cancelling drops the
        // input.
        ExpectEmpty(dialog.m_settings);
    }
}

// The cancel button, Escape and the close box must all give kIdCancel; the OK button and Enter
// must both give kIdOk.
INSTANTIATE_TEST_SUITE_P(
    Endings, ConfigureEndingTest,
    ::testing::Values(
        EndingCase{"cancel_button",
                   [](CConfigureDlg& d) {
                       QTest::mouseClick(d.ItemAs<QPushButton>(CTemplateDialog::kIdCancel),
                                         Qt::LeftButton);
                   },
                   CTemplateDialog::kIdCancel},
        EndingCase{"escape", [](CConfigureDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
                   CTemplateDialog::kIdCancel},
        EndingCase{"close_box", [](CConfigureDlg& d) { d.close(); }, CTemplateDialog::kIdCancel},
        EndingCase{"ok_button",
                   [](CConfigureDlg& d) {
                       QTest::mouseClick(d.ItemAs<QPushButton>(CTemplateDialog::kIdOk),
                                         Qt::LeftButton);
                   },
                   CTemplateDialog::kIdOk},
        EndingCase{"enter_key", [](CConfigureDlg& d) { QTest::keyClick(&d, Qt::Key_Return); },
                   CTemplateDialog::kIdOk}),
    [](const ::testing::TestParamInfo<EndingCase>& param) {
        return std::string(param.param.name);
    });

// The MAC address and the user name cannot be edited, and look it: drawn on the dialog's face,
// unlike the password field.
TEST(ConfigureDialogLook, ReadOnlyFieldsLookReadOnly) {
    const auto device = MakeDevice(0xC0A80114, 0xFFFFFF00, 0);
    CConfigureDlg dialog;
    dialog.SetDevice(device.get());
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    // The colours are read from drawn pixels, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QColor face = dialog.palette().color(QPalette::Window);
    // A pixel near the right end of the field, inside its frame, where no text is drawn.
    const auto background = [](QLineEdit* edit) {
        const QImage image = edit->grab().toImage();
        // Four pixels in from the right edge and halfway down. The position comes from the image's
        // own size, so it still fits when display scaling makes the image larger than the widget.
        return image.pixelColor(image.width() - 4, image.height() / 2);
    };
    for (int id : {CConfigureDlg::kIdMac, CConfigureDlg::kIdUserName}) {
        QLineEdit* edit = Edit(dialog, id);
        EXPECT_TRUE(edit->isReadOnly()) << id;
        EXPECT_EQ(background(edit), face) << id;
    }
    QLineEdit* password = Edit(dialog, CConfigureDlg::kIdPassword);
    EXPECT_FALSE(password->isReadOnly());
    // The editable field is the counter-check: if the sampled pixel matched the face for any edit,
    // the loop above would prove nothing.
    EXPECT_NE(background(password), face);
}

}  // namespace
