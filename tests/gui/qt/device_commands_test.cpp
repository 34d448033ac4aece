// The device commands: Configure and Show from buttons, menu commands and the double-click
// rule, the page address, and the configure request end to end against the simulator.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <cstring>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/configure_dlg.h"
#include "gui/qt/ip_address_edit.h"
#include "gui/qt/main_dlg.h"
#include "gui/qt/settings_warning.h"
#include "gui/qt/url_opener.h"
#include "gui/shared/command_ids.h"
#include "platform/message_box.h"
#include "platform/secret_memory.h"
#include "platform/worker_thread.h"
#include "tests/gui/qt/commands_test_support.h"
#include "tests/gui/qt/window_commands_fixture.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Runs the main window's device commands and watches what comes out: page addresses caught in
// m_urls, configure dialogs counted by a ModalHook, and requests recorded by a simulator. A test
// puts devices in the list with Add or by a real scan, picks rows with Select, then calls
// OnCommand or DoubleClickList. Page addresses and dialog counts can be checked as soon as the
// call returns. A confirmed configure goes on as a scan after that, so those tests pump events
// until g_scanBusy is 0 before they read the requests, the list or the message boxes.
class DeviceCommandsTest : public WindowCommandsTest {
protected:
    void SetUp() override {
        // Installed ahead of the base set-up so that a page opened during it is recorded too. The
        // former hook is kept for TearDown.
        m_previousUrlHook =
            CUrlOpener::SetHook([this](const std::string& url) { m_urls.push_back(url); });
        WindowCommandsTest::SetUp();
    }
    void TearDown() override {
        WindowCommandsTest::TearDown();
        // The installed hook captures this, so it must be gone before the fixture is destroyed. It
        // goes last, so it still covers the base tear-down.
        CUrlOpener::SetHook(m_previousUrlHook);
    }

    QTableView* List() { return m_window->List(); }
    int Rows() { return List()->model()->rowCount(); }
    void Add(const TestDevice& device) { m_window->DeviceList().AddDevice(device.Make()); }
    // Replaces the selection: {} leaves nothing selected, {0, 1} leaves two whole rows. It works
    // on the selection model, so no mouse event is involved.
    void Select(const std::vector<int>& rows) {
        QItemSelectionModel* selection = List()->selectionModel();
        selection->clearSelection();
        for (int row : rows) {
            selection->select(List()->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // A double-click delivered to the list: the rule reads the selection, not the place.
    void DoubleClickList(Qt::MouseButton button = Qt::LeftButton) {
        const QPoint at(5, 5);
        // A lone double-click event with no press before it, so the selection made by Select is
        // not changed by a click on the way. The button is given twice: as the one that caused the
        // event and as the one held down.
        QMouseEvent event(QEvent::MouseButtonDblClick, at, List()->viewport()->mapToGlobal(at),
                          button, button, Qt::NoModifier);
        // sendEvent returns after the event has been handled, so the results can be checked right
        // away. The viewport is the target because an item view gets its mouse events there.
        QCoreApplication::sendEvent(List()->viewport(), &event);
    }

    std::vector<std::string> m_urls;

private:
    CUrlOpener::Hook m_previousUrlHook;
};

// Types the four parts as keys, so they pass through the same input handling as a user's. Each
// part is sent to its own field by index, so it does not matter whether a full field such as "127"
// moves the focus on.
void SetFields(CIpAddressEdit* edit, const std::array<const char*, 4>& parts) {
    for (int i = 0; i < 4; ++i) {
        edit->Field(i)->clear();
        QTest::keyClicks(edit->Field(i), parts[static_cast<size_t>(i)]);
    }
}

struct ShowCase {
    const char* name;
    uint32_t ip;
    // Either the button's id or the menu command's id; both must give the same page.
    int command;
    const char* url;
};

class ShowInBrowserTest : public DeviceCommandsTest,
                          public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowInBrowserTest, OpensThePageAddressOfTheSelectedDevice) {
    const ShowCase& c = GetParam();
    TestDevice device;
    device.ip = c.ip;
    Add(device);
    Select({0});
    EXPECT_TRUE(m_window->OnCommand(c.command));
    // Comparing the whole vector also proves that the page was opened exactly once.
    EXPECT_EQ(m_urls, std::vector<std::string>{c.url});
}

// The "high_bytes" case has bytes above 127 and a final 0: they must appear as unsigned decimals,
// and the 0 must not be dropped.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ShowInBrowserTest,
    ::testing::Values(
        ShowCase{"lan_button", Ip(192, 168, 1, 20), IDC_SHOW, "http://192.168.1.20/"},
        ShowCase{"lan_menu", Ip(192, 168, 1, 20), CMD_SHOW_IN_BROWSER, "http://192.168.1.20/"},
        // The context menu offers the page also for a device at 127.0.0.1.
        ShowCase{"loopback_menu", Ip(127, 0, 0, 1), CMD_SHOW_IN_BROWSER, "http://127.0.0.1/"},
        ShowCase{"high_bytes", Ip(255, 254, 128, 0), CMD_SHOW_IN_BROWSER, "http://255.254.128.0/"}),
    [](const ::testing::TestParamInfo<ShowCase>& param) { return std::string(param.param.name); });

struct DoubleClickCase {
    const char* name;
    uint32_t ip;
    // How many configure dialogs are expected: 1 for the loopback row, 0 where a page opens
    // instead.
    int dialogs;
    std::vector<std::string> urls;
};

class DoubleClickTest : public DeviceCommandsTest,
                        public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickTest, LoopbackRowConfiguresAnyOtherRowShowsThePage) {
    const DoubleClickCase& c = GetParam();
    TestDevice device;
    device.ip = c.ip;
    Add(device);
    Select({0});
    // Rejects the dialog as soon as it opens; a modal dialog would otherwise keep the test waiting
    // for a user.
    ModalHook<CConfigureDlg> hook([](CConfigureDlg& dialog) { dialog.reject(); });
    DoubleClickList();
    EXPECT_EQ(hook.Count(), c.dialogs);
    EXPECT_EQ(m_urls, c.urls);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DoubleClickTest,
    ::testing::Values(DoubleClickCase{"loopback", Ip(127, 0, 0, 1), 1, {}},
                      DoubleClickCase{"lan", Ip(192, 168, 1, 20), 0, {"http://192.168.1.20/"}},
                      DoubleClickCase{"loopback_net", Ip(127, 0, 0, 2), 0, {"http://127.0.0.2/"}},
                      // Also listed as "<UNCONFIGURED>", but only 127.0.0.1 opens the dialog.
                      DoubleClickCase{"zero_address", 0, 0, {"http://0.0.0.0/"}}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& param) {
        return std::string(param.param.name);
    });

struct DoubleClickButtonCase {
    const char* name;
    Qt::MouseButton button;
    uint32_t ip;
    int dialogs;
    std::vector<std::string> urls;
};

class DoubleClickButtonTest : public DeviceCommandsTest,
                              public ::testing::WithParamInterface<DoubleClickButtonCase> {};

// Both row kinds are tried, since a left double-click leads to a page on one and to the dialog on
// the other.
TEST_P(DoubleClickButtonTest, OnlyTheLeftButtonActs) {
    const DoubleClickButtonCase& c = GetParam();
    TestDevice device;
    device.ip = c.ip;
    Add(device);
    Select({0});
    ModalHook<CConfigureDlg> hook([](CConfigureDlg& dialog) { dialog.reject(); });
    DoubleClickList(c.button);
    EXPECT_EQ(hook.Count(), c.dialogs);
    EXPECT_EQ(m_urls, c.urls);
}

// The two left-button cases show that the same set-up does act, so the empty results of the other
// cases come from the button.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DoubleClickButtonTest,
    ::testing::Values(
        DoubleClickButtonCase{
            "left_lan", Qt::LeftButton, Ip(192, 168, 1, 20), 0, {"http://192.168.1.20/"}},
        DoubleClickButtonCase{"right_lan", Qt::RightButton, Ip(192, 168, 1, 20), 0, {}},
        DoubleClickButtonCase{"middle_lan", Qt::MiddleButton, Ip(192, 168, 1, 20), 0, {}},
        DoubleClickButtonCase{"left_loopback", Qt::LeftButton, Ip(127, 0, 0, 1), 1, {}},
        DoubleClickButtonCase{"right_loopback", Qt::RightButton, Ip(127, 0, 0, 1), 0, {}}),
    [](const ::testing::TestParamInfo<DoubleClickButtonCase>& param) {
        return std::string(param.param.name);
    });

struct SelectionCase {
    const char* name;
    // Rows to select out of the two the test adds: row 0 is the loopback device, row 1 the LAN
    // one.
    std::vector<int> rows;
};

class NoSingleSelectionTest : public DeviceCommandsTest,
                              public ::testing::WithParamInterface<SelectionCase> {};

// One device would open the dialog on a double-click and the other its page, so a command that
// wrongly took either row would show up in the dialog count or in m_urls.
TEST_P(NoSingleSelectionTest, NoCommandActs) {
    TestDevice loopback;
    loopback.ip = Ip(127, 0, 0, 1);
    loopback.mac = Mac(1);
    TestDevice lan;
    lan.ip = Ip(192, 168, 1, 20);
    lan.mac = Mac(2);
    Add(loopback);
    Add(lan);
    Select(GetParam().rows);
    ModalHook<CConfigureDlg> hook([](CConfigureDlg& dialog) { dialog.reject(); });
    for (int command : {CMD_CONFIGURE, CMD_SHOW_IN_BROWSER, IDC_CONFIGURE, IDC_SHOW}) {
        // The command still counts as handled when the selection gives it nothing to do.
        EXPECT_TRUE(m_window->OnCommand(command)) << command;
    }
    DoubleClickList();
    // Checked once at the end, so it covers the four commands and the double-click together.
    EXPECT_EQ(hook.Count(), 0);
    EXPECT_TRUE(m_urls.empty());
}

INSTANTIATE_TEST_SUITE_P(Selections, NoSingleSelectionTest,
                         ::testing::Values(SelectionCase{"none", {}}, SelectionCase{"two", {0, 1}}),
                         [](const ::testing::TestParamInfo<SelectionCase>& param) {
                             return std::string(param.param.name);
                         });

// The configure request as it must reach the device: header, then password, MAC, IP, netmask
// and gateway as texts, each closed by a NUL, zeros up to 524 bytes.
std::vector<uint8_t> ExpectedConfigureRequest(const std::string& password) {
    // The header ends in a space, not a NUL, and the password follows it directly.
    std::string texts = "TELDRAKO QUORVELIN 1999 ";
    for (const std::string& part :
         {password, std::string("02.00.00.04.00.01"), std::string("127.0.0.3"),
          std::string("255.255.0.0"), std::string("127.0.0.1")}) {
        texts += part;
        // Appends a char, because appending the literal "\0" would add nothing: it reads as an
        // empty C string.
        texts += '\0';
    }
    // With "secret" the texts take 24 bytes of header, then 7, 18, 10, 12 and 10 with their NULs:
    // 81 bytes, leaving 443 zeros. The copy below fits for passwords of up to 449 characters.
    std::vector<uint8_t> bytes(524, 0);
    std::memcpy(bytes.data(), texts.data(), texts.size());
    return bytes;
}

// Fills the dialog with 127.0.0.3 / 255.255.0.0 / 127.0.0.1 and `password`, then presses OK.
std::function<void(CConfigureDlg&)> TypeSettingsAndConfirm(const char* password) {
    // Captures the pointer, not the text, so password must outlive the returned function; the
    // string literals passed here do.
    return [password](CConfigureDlg& dialog) {
        SetFields(dialog.ItemAs<CIpAddressEdit>(CConfigureDlg::kIdIpAddress),
                  {"127", "0", "0", "3"});
        SetFields(dialog.ItemAs<CIpAddressEdit>(CConfigureDlg::kIdNetmask),
                  {"255", "255", "0", "0"});
        SetFields(dialog.ItemAs<CIpAddressEdit>(CConfigureDlg::kIdRouter), {"127", "0", "0", "1"});
        QTest::keyClicks(dialog.ItemAs<QLineEdit>(CConfigureDlg::kIdPassword), password);
        // OK comes last because it ends the dialog, and the settings are taken from what has been
        // typed by then.
        QTest::mouseClick(dialog.ItemAs<QPushButton>(CTemplateDialog::kIdOk), Qt::LeftButton);
    };
}

TEST_F(DeviceCommandsTest, ConfigureSendsTheRequestAndTheListFillsAgainWithTheNewAddress) {
    CommandsSimulator sim({LoopbackDevice(1, "127.0.0.2", kTransferKind)});
    ASSERT_TRUE(sim.Started());
    ScanAndWait();
    ASSERT_EQ(Rows(), 1);
    Select({0});
    int resets = 0;
    // Connected after the first scan, so the resets counted are those of the configure step.
    QObject::connect(List()->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });

    // The password in the dialog is kept out of core dumps; the former state returns after.
    bool dumpsOffInDialog = false;
    ModalHook<CConfigureDlg> hook([&dumpsOffInDialog](CConfigureDlg& dialog) {
        // Read from inside the hook because the setting is expected to hold just while the dialog
        // is open; it is checked again after the command.
        dumpsOffInDialog = platform::CSecretMemory::CoreDumpsOff();
        TypeSettingsAndConfirm("secret")(dialog);
    });
    m_window->OnCommand(IDC_CONFIGURE);
    EXPECT_EQ(hook.Count(), 1);
    // OnCommand returns while the scan that carries the request may still be running. The list and
    // the simulator's requests are complete once the busy flag drops.
    ASSERT_TRUE(PumpUntil([] { return g_scanBusy.load() == 0; }));
    EXPECT_TRUE(dumpsOffInDialog);
    EXPECT_FALSE(platform::CSecretMemory::CoreDumpsOff());

    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 2u);  // the first scan's, then the configure request
    EXPECT_EQ(requests[1], ExpectedConfigureRequest("secret"));
    EXPECT_GE(resets, 1);  // the list emptied before it filled again
    ASSERT_EQ(Rows(), 1);
    // No third request was sent, so this row was filled from the answer to the configure request
    // itself, and it already carries the new address and netmask.
    EXPECT_EQ(m_window->DeviceList().Device(0)->GetIp(), Ip(127, 0, 0, 3));
    EXPECT_EQ(m_window->DeviceList().Device(0)->GetNetmask(), Ip(255, 255, 0, 0));
    EXPECT_TRUE(m_boxes.empty());
}

struct WarningCase {
    const char* name;
    bool answer;
    size_t requests;  // the first scan's, and the configure request after a Yes
};

class SettingsWarningTest : public DeviceCommandsTest,
                            public ::testing::WithParamInterface<WarningCase> {};

// 127.0.0.3 is a loopback address: the warning asks, and only a Yes sends the settings.
TEST_P(SettingsWarningTest, LoopbackAddressIsSentOnlyAfterYes) {
    CommandsSimulator sim({LoopbackDevice(1, "127.0.0.2", kTransferKind)});
    ASSERT_TRUE(sim.Started());
    ScanAndWait();
    ASSERT_EQ(Rows(), 1);
    Select({0});
    // Set before the command, since the question is asked while OnCommand runs.
    m_answer = GetParam().answer;
    ModalHook<CConfigureDlg> hook(TypeSettingsAndConfirm("secret"));
    m_window->OnCommand(IDC_CONFIGURE);
    // After a No there is no scan to wait for and the condition holds at once.
    ASSERT_TRUE(PumpUntil([] { return g_scanBusy.load() == 0; }));
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_NE(m_questions[0].find("127.0.0.3 is a loopback address"), std::string::npos)
        << m_questions[0];
    // After a No the count stays at 1, the first scan's request, so the settings never left the
    // program.
    EXPECT_EQ(sim.Requests().size(), GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(Answers, SettingsWarningTest,
                         ::testing::Values(WarningCase{"yes", true, 2},
                                           WarningCase{"no", false, 1}),
                         [](const ::testing::TestParamInfo<WarningCase>& param) {
                             return std::string(param.param.name);
                         });

// The device answers twice with the refusal: one box for it in this scan.
TEST_F(DeviceCommandsTest, WrongPasswordShowsOneBoxPerDeviceAndScan) {
    SimDevice twice = LoopbackDevice(1, "127.0.0.2", kTransferKind);
    // The simulator sends each answer of this device twice, which is what could bring up a second
    // box.
    twice.reply.copies = 2;
    SimDevice other = LoopbackDevice(2, "127.0.0.4", kTransferKind);
    CommandsSimulator sim({twice, other});
    ASSERT_TRUE(sim.Started());
    ScanAndWait();
    ASSERT_EQ(Rows(), 2);
    // The first scan must raise no box, so the one found later belongs to the configure request.
    ASSERT_TRUE(m_boxes.empty());
    Select({0});
    // Makes sure that row 0 is the device that answers twice; with the other one selected, the
    // test would not cover repeated refusals.
    ASSERT_EQ(m_window->GetSelectedDevice()->GetIp(), Ip(127, 0, 0, 2));

    ModalHook<CConfigureDlg> hook(TypeSettingsAndConfirm("wrong"));
    m_window->OnCommand(CMD_CONFIGURE);
    EXPECT_EQ(hook.Count(), 1);
    ASSERT_TRUE(PumpUntil([] { return g_scanBusy.load() == 0; }));

    EXPECT_EQ(m_boxes, (std::vector<std::string>{"Wrong Password"}));
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The password is not checked on this side: the request goes out with it, and the refusal
    // comes from the device.
    EXPECT_EQ(requests[1], ExpectedConfigureRequest("wrong"));
    ASSERT_EQ(Rows(), 2);  // the device kept its address
    EXPECT_EQ(m_window->DeviceList().Device(0)->GetIp(), Ip(127, 0, 0, 2));
}

// The dialog still opens and can be confirmed during a scan; it is the start of the new scan that
// is dropped, and the request with it.
TEST_F(DeviceCommandsTest, ConfirmingWhileAScanRunsSendsNothing) {
    CommandsSimulator sim({LoopbackDevice(1, "127.0.0.2", kTransferKind)});
    ASSERT_TRUE(sim.Started());
    TestDevice device;
    device.ip = Ip(127, 0, 0, 1);
    // The simulated device's MAC, the same one ExpectedConfigureRequest writes, so a request that
    // slipped out would match the one compared below.
    device.mac = {0x02, 0x00, 0x00, 0x04, 0x00, 0x01};
    Add(device);
    Select({0});

    g_scanBusy = 1;  // as while a scan is running: every new start is dropped
    ModalHook<CConfigureDlg> hook(TypeSettingsAndConfirm("secret"));
    m_window->OnCommand(CMD_CONFIGURE);
    EXPECT_EQ(hook.Count(), 1);
    EXPECT_EQ(Rows(), 1);  // nothing cleared the list
    // Must be cleared before ScanAndWait, whose own start would otherwise be dropped as well.
    g_scanBusy = 0;

    // A plain scan now: the simulator sees it as the only request it ever got.
    ScanAndWait();
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0], ExpectedConfigureRequest("secret"));
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(m_window->DeviceList().Device(0)->GetIp(), Ip(127, 0, 0, 2));
}

TEST_F(DeviceCommandsTest, CancelledConfigureSendsNothing) {
    CommandsSimulator sim({LoopbackDevice(1, "127.0.0.2", kTransferKind)});
    ASSERT_TRUE(sim.Started());
    ScanAndWait();
    Select({0});
    ModalHook<CConfigureDlg> hook([](CConfigureDlg& dialog) {
        // Something is typed first, so the test covers leaving a dialog that already holds input,
        // not just an untouched one.
        QTest::keyClicks(dialog.ItemAs<QLineEdit>(CConfigureDlg::kIdPassword), "secret");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    m_window->OnCommand(CMD_CONFIGURE);
    EXPECT_EQ(hook.Count(), 1);
    EXPECT_EQ(g_scanBusy.load(), 0);  // no scan was started
    // The one request is that of ScanAndWait at the start.
    EXPECT_EQ(sim.Requests().size(), 1u);
}

}  // namespace
