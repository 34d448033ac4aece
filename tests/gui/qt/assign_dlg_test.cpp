// Assign Addresses in the window: the entries that open it, the checklist, the plan with its
// verdicts, and the run end to end against the simulator on loopback, through to the rescan.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/assign_dlg.h"
#include "gui/qt/ip_address_edit.h"
#include "gui/qt/main_dlg.h"
#include "gui/qt/settings_warning.h"
#include "gui/shared/command_ids.h"
#include "platform/message_box.h"
#include "platform/worker_thread.h"
#include "tests/gui/qt/commands_test_support.h"
#include "tests/gui/qt/window_commands_fixture.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Drives a CAssignDlg over the window's own device table, with a CommandsSimulator playing the
// devices on loopback. The run tests scan to fill the list, open the dialog, let PlanFrom type the
// addresses and press Plan, then assign and compare the plan cells, the message and the requests
// the simulator received. The simulator has to be up before the scan and outlive the run and its
// rescan, because the process-wide endpoints point at its port only while it lives. The plan-error
// and menu tests put devices straight into the list and need no simulator.
void SetFields(CIpAddressEdit* edit, const std::array<const char*, 4>& parts) {
    for (int i = 0; i < 4; ++i) {
        edit->Field(i)->clear();
        QTest::keyClicks(edit->Field(i), parts[static_cast<size_t>(i)]);
    }
}

// A literal that does not parse marks the test as failed but does not stop it, so the caller still
// gets a value back.
uint32_t Address(const char* text) {
    uint32_t address = 0;
    EXPECT_TRUE(platform::ParseIPv4(text, &address)) << text;
    return address;
}

// The MAC and new address of each configure request the simulator received, in order
// ("02.00.00.00.00.01 127.0.0.50"); plain requests carry neither.
std::vector<std::string> ConfigureRequests(const CommandsSimulator& sim) {
    std::vector<std::string> found;
    for (const auto& request : sim.Requests()) {
        const std::string text(request.begin(), request.end());
        // Finds the MAC by the prefix the test devices share, spelled with dots as in the request,
        // and skips a request without it.
        const size_t at = text.find("02.00.00.00.00.");
        if (at == std::string::npos) continue;
        const size_t ip = at + 18;  // after the MAC's closing NUL
        found.push_back(text.substr(at, 17) + " " + text.substr(ip, text.find('\0', ip) - ip));
    }
    return found;
}

class AssignDlgTest : public WindowCommandsTest {
protected:
    // The dialog is shown without a modal loop, so the test keeps control while it is open. Its
    // rescan callback goes through the window's command handling. The caller's unique_ptr destroys
    // the dialog before the fixture drops the window that is its parent, so it is deleted once
    // only.
    std::unique_ptr<CAssignDlg> OpenDialog() {
        auto dialog = std::make_unique<CAssignDlg>(
            m_window->DeviceList().Table(), [this] { m_window->OnCommand(CMD_RESCAN); },
            m_window.get());
        dialog->show();
        return dialog;
    }
    // First address, netmask 255.0.0.0 and gateway 127.0.0.1, then Plan.
    static void PlanFrom(CAssignDlg& dialog, const std::array<const char*, 4>& first) {
        SetFields(dialog.FirstIp(), first);
        SetFields(dialog.Netmask(), {"255", "0", "0", "0"});
        SetFields(dialog.Gateway(), {"127", "0", "0", "1"});
        QTest::mouseClick(dialog.PlanButton(), Qt::LeftButton);
    }
    static std::string Cell(const CAssignDlg& dialog, int row, int column) {
        // A cell that was never filled has no item; it reads as empty text instead of crashing the
        // test.
        const QTableWidgetItem* item = dialog.PlanTable()->item(row, column);
        return item == nullptr ? "" : item->text().toStdString();
    }
    static std::vector<bool> Ticks(const CAssignDlg& dialog) {
        std::vector<bool> ticks;
        for (int i = 0; i < dialog.Checklist()->topLevelItemCount(); ++i)
            ticks.push_back(dialog.Checklist()->topLevelItem(i)->checkState(0) == Qt::Checked);
        return ticks;
    }
    // Types the password, presses Assign and waits for the run's end.
    // The run and the window's rescan after it, each waited for to its end: the rescan reads the
    // endpoints, which the test's simulator puts back when it goes.
    static void AssignAndWait(CAssignDlg& dialog, const char* password) {
        QTest::keyClicks(dialog.Password(), password);
        QTest::mouseClick(dialog.AssignButton(), Qt::LeftButton);
        // A failed ASSERT leaves only this helper, so after a timeout the calling test still goes
        // on to its own checks.
        ASSERT_TRUE(PumpUntil([&dialog] { return !dialog.Running(); }));
        ASSERT_TRUE(PumpUntil([] { return g_scanBusy.load() == 0; }));
    }
    // Looks at the table as it stands at this moment, so while a scan may be running it has to be
    // polled through PumpUntil.
    bool Listed(const char* ip) {
        const CDeviceTable& table = m_window->DeviceList().Table();
        for (int row = 0; row < table.RowCount(); ++row) {
            if (table.Device(row)->GetIp() == Address(ip)) return true;
        }
        return false;
    }
};

TEST_F(AssignDlgTest, TwoUnconfiguredDevicesGetConsecutiveAddressesAndTheListFillsAgain) {
    CommandsSimulator sim({LoopbackDevice(1, "127.0.0.1"), LoopbackDevice(2, "127.0.0.1"),
                           LoopbackDevice(9, "127.0.0.9")});
    ASSERT_TRUE(sim.Started());
    ScanAndWait();
    ASSERT_EQ(m_window->DeviceList().Table().RowCount(), 3);
    const std::unique_ptr<CAssignDlg> dialog = OpenDialog();
    EXPECT_EQ(Ticks(*dialog), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(dialog->Checklist()->topLevelItem(2)->text(0), "02:00:00:00:00:09");

    PlanFrom(*dialog, {"127", "0", "0", "50"});
    ASSERT_EQ(dialog->PlanTable()->rowCount(), 2);
    const char* const macs[] = {"02:00:00:00:00:01", "02:00:00:00:00:02"};
    const char* const addresses[] = {"127.0.0.50", "127.0.0.51"};
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Cell(*dialog, row, CAssignDlg::kMac), macs[row]);
        EXPECT_EQ(Cell(*dialog, row, CAssignDlg::kCurrentIp), "127.0.0.1");
        EXPECT_EQ(Cell(*dialog, row, CAssignDlg::kNewIp), addresses[row]);
        EXPECT_EQ(Cell(*dialog, row, CAssignDlg::kNetmask), "255.0.0.0");
        EXPECT_EQ(Cell(*dialog, row, CAssignDlg::kGateway), "127.0.0.1");
        // The verdict is a warning and not a refusal: Assign stays enabled below, and the reasons
        // come back as a question once it is pressed.
        EXPECT_EQ(Cell(*dialog, row, CAssignDlg::kVerdict),
                  std::string("the address ") + addresses[row] + " is a loopback address");
    }
    EXPECT_TRUE(dialog->AssignButton()->isEnabled());

    // Done by hand and not through AssignAndWait, because the running state has to be checked
    // between the click and the end of the run.
    QTest::keyClicks(dialog->Password(), "secret");
    QTest::mouseClick(dialog->AssignButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->Running());
    dialog->reject();  // no closing while it runs
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(PumpUntil([&dialog] { return !dialog->Running(); }));

    ASSERT_EQ(m_questions.size(), 1u);  // the loopback reasons, asked once for the whole plan
    // Looking for the second device's reason shows that the single question covers the whole plan
    // and not just its first row.
    EXPECT_NE(m_questions[0].find("02:00:00:00:00:02: the address 127.0.0.51"), std::string::npos);
    EXPECT_TRUE(dialog->Password()->text().isEmpty());
    // Comparing the whole list also proves the order of sending and that the unticked device
    // received no configure request.
    EXPECT_EQ(ConfigureRequests(sim), (std::vector<std::string>{"02.00.00.00.00.01 127.0.0.50",
                                                                "02.00.00.00.00.02 127.0.0.51"}));
    EXPECT_EQ(Cell(*dialog, 0, CAssignDlg::kResult), "OK");
    EXPECT_EQ(Cell(*dialog, 1, CAssignDlg::kResult), "OK");
    EXPECT_EQ(dialog->Message()->text(), "2 of 2 devices took the new settings.");
    EXPECT_FALSE(dialog->AssignButton()->isEnabled());  // a new run needs a new plan
    EXPECT_TRUE(sim.Devices().FindByIp(Address("127.0.0.50")).has_value());
    EXPECT_TRUE(sim.Devices().FindByIp(Address("127.0.0.51")).has_value());
    EXPECT_TRUE(sim.Devices().FindByIp(Address("127.0.0.9")).has_value());
    // The window's rescan lists the devices at their new addresses.
    EXPECT_TRUE(PumpUntil([this] {
        // A zero g_scanBusy alone does not tell a finished rescan from one that has yet to start,
        // so the new addresses must be listed too.
        return g_scanBusy.load() == 0 && Listed("127.0.0.50") && Listed("127.0.0.51") &&
               Listed("127.0.0.9");
    }));
    EXPECT_TRUE(m_boxes.empty());
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AssignDlgTest, AWrongPasswordIsThatDevicesResultNotABox) {
    std::vector<SimDevice> devices = {LoopbackDevice(1, "127.0.0.1"),
                                      LoopbackDevice(2, "127.0.0.1")};
    // The first device accepts "secret" and this one refuses it, so a single run gives both
    // outcomes.
    devices[1].password = "other";
    CommandsSimulator sim(devices);
    ASSERT_TRUE(sim.Started());
    ScanAndWait();
    const std::unique_ptr<CAssignDlg> dialog = OpenDialog();
    PlanFrom(*dialog, {"127", "0", "0", "60"});
    ASSERT_EQ(dialog->PlanTable()->rowCount(), 2);
    AssignAndWait(*dialog, "secret");
    EXPECT_EQ(Cell(*dialog, 0, CAssignDlg::kResult), "OK");
    EXPECT_EQ(Cell(*dialog, 1, CAssignDlg::kResult), "Wrong Password");
    EXPECT_EQ(dialog->Message()->text(), "1 of 2 devices took the new settings.");
    ASSERT_GE(dialog->Log()->count(), 1);
    EXPECT_EQ(dialog->Log()->item(0)->text(), "02:00:00:00:00:02: Wrong Password");
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(sim.Devices().FindByIp(Address("127.0.0.61")).has_value());
}

TEST_F(AssignDlgTest, NoToTheQuestionSendsNothing) {
    CommandsSimulator sim({LoopbackDevice(1, "127.0.0.1")});
    ASSERT_TRUE(sim.Started());
    ScanAndWait();
    // Counted after the scan, so that the scan's own requests do not pass for something the dialog
    // sent.
    const size_t requests = sim.Requests().size();
    m_answer = false;
    const std::unique_ptr<CAssignDlg> dialog = OpenDialog();
    PlanFrom(*dialog, {"127", "0", "0", "70"});
    QTest::keyClicks(dialog->Password(), "secret");
    // Called directly and not by a click, to see the return value: false means that no run began.
    EXPECT_FALSE(dialog->StartAssign());
    EXPECT_EQ(m_questions.size(), 1u);
    EXPECT_FALSE(dialog->Running());
    EXPECT_EQ(dialog->Message()->text(), "Nothing sent.");
    // Waits for worker threads to end before counting, so a request sent late would still be
    // noticed.
    EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
    EXPECT_EQ(sim.Requests().size(), requests);
}

// One reason for refusing a plan. `name` becomes part of the test's name, so it may hold only
// letters, digits and underscores; `message` has to match in full.
struct PlanErrorCase {
    const char* name;
    bool untickAll;
    std::array<const char*, 4> first;
    const char* message;
};

class AssignPlanErrorTest : public AssignDlgTest,
                            public ::testing::WithParamInterface<PlanErrorCase> {};

TEST_P(AssignPlanErrorTest, NoPlanAndTheReasonShown) {
    const PlanErrorCase& c = GetParam();
    for (const uint8_t n : {uint8_t{1}, uint8_t{2}, uint8_t{3}})
        m_window->DeviceList().AddDevice(TestDevice{.ip = Ip(127, 0, 0, 1), .mac = Mac(n)}.Make());
    const std::unique_ptr<CAssignDlg> dialog = OpenDialog();
    ASSERT_EQ(Ticks(*dialog), (std::vector<bool>{true, true, true}));
    if (c.untickAll) {
        for (int i = 0; i < 3; ++i)
            dialog->Checklist()->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    SetFields(dialog->FirstIp(), c.first);
    SetFields(dialog->Netmask(), {"255", "255", "255", "0"});
    EXPECT_FALSE(dialog->MakePlan());
    EXPECT_EQ(dialog->Message()->text().toStdString(), c.message);
    EXPECT_EQ(dialog->PlanTable()->rowCount(), 0);
    EXPECT_FALSE(dialog->AssignButton()->isEnabled());
    // Without a plan StartAssign refuses by itself and does not rely on the disabled button.
    EXPECT_FALSE(dialog->StartAssign());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, AssignPlanErrorTest,
    ::testing::Values(
        PlanErrorCase{"none_ticked", true, {"10", "0", "0", "5"}, "Tick at least one device."},
        PlanErrorCase{"no_first_address", false, {"", "", "", ""}, "Give the first address."},
        PlanErrorCase{"past_the_subnet",
                      false,
                      {"10", "0", "0", "253"},
                      "consecutive addresses from 10.0.0.253 for 3 devices run past the subnet "
                      "10.0.0.0/255.255.255.0 (its broadcast address is 10.0.0.255)"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AssignDlgTest, TheWindowMenuAndTheContextMenuOpenTheDialog) {
    m_window->DeviceList().AddDevice(TestDevice{.ip = Ip(127, 0, 0, 1)}.Make());
    ASSERT_NE(m_window->WindowMenuButton(), nullptr);
    QAction* entry = nullptr;
    // The entry is looked up by its visible text, so a changed caption ends the test at the ASSERT
    // below instead of triggering a null action.
    for (QAction* action : m_window->WindowMenuButton()->menu()->actions()) {
        if (action->text() == "Assign Addresses...") entry = action;
    }
    ASSERT_NE(entry, nullptr);
    std::vector<bool> ticks;
    // Has to exist before the entry is triggered: trigger() returns only after the modal dialog
    // closes, and it is this hook, run from the dialog's own event loop, that closes it.
    ModalHook<CAssignDlg> hook([&ticks](CAssignDlg& dialog) {
        ticks = Ticks(dialog);
        dialog.reject();
    });
    entry->trigger();
    EXPECT_EQ(hook.Count(), 1);
    EXPECT_EQ(ticks, std::vector<bool>{true});
    // The command opens a second dialog. The hook's pointer to the first one cleared itself when
    // that was destroyed, so the new one is counted as well.
    EXPECT_TRUE(m_window->OnCommand(CMD_ASSIGN_ADDRESSES));
    EXPECT_EQ(hook.Count(), 2);
}

}  // namespace
