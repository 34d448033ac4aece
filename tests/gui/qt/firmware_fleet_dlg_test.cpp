// "Firmware to Several Devices...": the checklist offers the devices that take transfers, a
// version pattern ticks the matching ones, Start sends the image to exactly those, each row ends
// with the command line's result, errors show below the list, and Cancel or closing mid-run is
// safe.
#include "gui/qt/firmware_fleet_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "tests/gui/qt/fleet_dlg_fixture.h"

namespace {

// Holds the temporary directory for the firmware images. TearDown runs before the members are
// destroyed, so the workers have ended before the directory and its images are deleted.
class FirmwareFleetDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
    }
    // Three devices that take transfers (two on version 2) and one of another kind.
    static std::vector<SimDevice> Devices() {
        return {FleetDevice(1, "T3300 V2.1"), FleetDevice(2, "T3300 V3.0"),
                FleetDevice(3, "T3300 V2.4"), FleetDevice(4, "T3300 V2.1", kPlainKind)};
    }
    // Setting the text from code doesn't raise QLineEdit's textEdited signal as typing does, so
    // the pattern is applied explicitly.
    static void TypePattern(CFirmwareFleetDlg& dialog, const QString& text) {
        dialog.PatternEdit()->setText(text);
        dialog.ApplyPattern();
    }

    QTemporaryDir m_dir;
};

// Follows one whole run: the pattern ticks rows 0 and 2, the image goes to those two devices, and
// the row texts, summary, log and simulator events must agree.
TEST_F(FirmwareFleetDlgTest, PatternTicksTwoAndStartSendsTheImageToExactlyThose) {
    const auto devices = Devices();
    CommandsSimulator sim(devices);
    ASSERT_TRUE(sim.Started());
    CDeviceTable table;
    FillList(devices, table);
    CFirmwareFleetDlg dialog(table);
    dialog.show();

    ASSERT_EQ(dialog.Table()->rowCount(), 3);  // the plain device is not offered
    EXPECT_EQ(Ticks(dialog), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(dialog.JobsBox()->value(), 4);  // the command line's default
    TypePattern(dialog, "T3300 V2.*");
    // The star takes any ending, so V2.1 and V2.4 match and V3.0 doesn't.
    EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(dialog.Summary()->text(), "The pattern matches 2 of 3 devices.");

    dialog.FileEdit()->setText(QString::fromStdString(WriteImage(m_dir, "image.bin", 1000)));
    dialog.StartButton()->click();
    // The click only starts the run and returns while it is still going on, so the results can be
    // read only after the wait below.
    EXPECT_TRUE(dialog.IsRunning());
    EXPECT_FALSE(dialog.StartButton()->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));

    // Row 1 wasn't ticked, so it takes no part and its state stays empty.
    EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{"done", "", "done"}));
    EXPECT_EQ(dialog.Table()->Bar(0)->value(), dialog.Table()->Bar(0)->maximum());
    // Counts the devices of this run, not the three on offer.
    EXPECT_EQ(dialog.Summary()->text(), "2 of 2 devices done.");
    auto sent = EventsOf(sim, "tcp-firmware ");
    ASSERT_EQ(sent.size(), 2u);
    // With up to four jobs at once the two transfers may arrive in either order. Sorting makes the
    // address checks below independent of that.
    std::sort(sent.begin(), sent.end());
    EXPECT_NE(sent[0].find("length=1000"), std::string::npos);
    EXPECT_NE(sent[0].find("ip=127.0.0.2 "), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("ip=127.0.0.4 "), std::string::npos) << sent[1];
    // The log as the command line has it: each device's lines after its MAC.
    bool prefixed = false;
    // Looks for the third device, the one in row 2. Lines of several devices can mix in the log,
    // so any position will do.
    for (int i = 0; i < dialog.Log()->count(); ++i)
        prefixed = prefixed || dialog.Log()->item(i)->text().startsWith("[02:00:00:04:00:03] ");
    EXPECT_TRUE(prefixed);
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
}

TEST_F(FirmwareFleetDlgTest, ADeviceThatRefusesEndsWithTheFailureAndTheOthersStillGetIt) {
    auto devices = Devices();
    // Only the first device gets this status, so the failure has to stay in its own row.
    devices[0].transfer.statuses = {MakeStatusReply(6)};
    CommandsSimulator sim(devices);
    ASSERT_TRUE(sim.Started());
    CDeviceTable table;
    FillList(devices, table);
    CFirmwareFleetDlg dialog(table);
    // Each question mark stands for one character, so V2.1, V3.0 and V2.4 all match and three rows
    // are ticked.
    TypePattern(dialog, "T3300 V?.?");
    dialog.FileEdit()->setText(QString::fromStdString(WriteImage(m_dir, "image.bin", 500)));
    dialog.Start();
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    const auto texts = RowTexts(dialog);
    // rfind with position 0 finds a match only at the start, so this accepts any reason after
    // "failed".
    EXPECT_EQ(texts[0].rfind("failed", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1], "done");
    EXPECT_EQ(texts[2], "done");
    EXPECT_FALSE(dialog.RowState(0).Succeeded());
    EXPECT_EQ(dialog.Summary()->text(), "2 of 3 devices done.");
    // The refusing device counts too: it did get the transfer and failed by its status, so there
    // are three events for two successes.
    EXPECT_EQ(EventsOf(sim, "tcp-firmware ").size(), 3u);
}

TEST_F(FirmwareFleetDlgTest, ErrorsShowBelowTheListAndNothingIsSent) {
    struct Case {
        const char* name;
        const char* pattern;
        std::string file;
        const char* message;  // the start of the message
    };
    // Each case breaks one condition only. The first has a usable file but a pattern that ticks no
    // row; the others tick all three devices and differ in the file: none chosen, not there, or of
    // zero length.
    const Case cases[] = {
        {"nothing ticked", "no such version", WriteImage(m_dir, "a.bin", 10),
         "Tick the devices first."},
        {"no file", "T3300*", "", "Choose the firmware file first."},
        {"missing file", "T3300*", m_dir.filePath("missing.bin").toStdString(),
         "cannot open the file"},
        {"empty file", "T3300*", WriteImage(m_dir, "empty.bin", 0), "the firmware file is empty"},
    };
    const auto devices = Devices();
    CommandsSimulator sim(devices);
    ASSERT_TRUE(sim.Started());
    CDeviceTable table;
    FillList(devices, table);
    for (const Case& c : cases) {
        // A new dialog for each case, so ticks and messages of the case before can't carry over.
        CFirmwareFleetDlg dialog(table);
        TypePattern(dialog, c.pattern);
        dialog.FileEdit()->setText(QString::fromStdString(c.file));
        dialog.Start();
        EXPECT_FALSE(dialog.IsRunning()) << c.name;
        EXPECT_TRUE(dialog.Summary()->text().startsWith(c.message))
            << c.name << ": " << dialog.Summary()->text().toStdString();
    }
    // Checked once after all cases, with the short prefix that covers each kind of TCP step and
    // not just firmware.
    EXPECT_TRUE(EventsOf(sim, "tcp-").empty());
}

TEST_F(FirmwareFleetDlgTest, CancelLetsTheRunningDeviceFinishAndStartsNoOther) {
    auto devices = Devices();
    for (SimDevice& device : devices)
        device.transfer.statuses = {MakeStatusReply(8, 300), MakeStatusReply(9, 100)};
    CommandsSimulator sim(devices);
    ASSERT_TRUE(sim.Started());
    CDeviceTable table;
    FillList(devices, table);
    CFirmwareFleetDlg dialog(table);
    TypePattern(dialog, "T3300*");
    // One job at a time makes rows 1 and 2 wait while row 0 runs. With the default of 4 all three
    // would start together and Cancel would find none waiting.
    dialog.JobsBox()->setValue(1);
    dialog.FileEdit()->setText(QString::fromStdString(WriteImage(m_dir, "image.bin", 200)));
    dialog.Start();
    // Cancel must come after the first transfer has begun, or row 0 could end as cancelled as
    // well.
    ASSERT_TRUE(
        PumpUntil([&] { return dialog.RowState(0).GetPhase() == CFleetRowState::Phase::Running; }));
    dialog.CloseButton()->click();  // Cancel while running: the dialog stays, the device ends
    EXPECT_TRUE(dialog.IsRunning());
    // The button goes dead after the first click, so Cancel can't be pressed twice while the
    // running device finishes.
    EXPECT_FALSE(dialog.CloseButton()->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{"done", "cancelled", "cancelled"}));
    // The simulator confirms the row texts: the two cancelled devices were never sent anything.
    EXPECT_EQ(EventsOf(sim, "tcp-firmware ").size(), 1u);
    EXPECT_EQ(dialog.CloseButton()->text(), "Close");
}

// The simulator and the table are declared outside the block, so they outlive the dialog while the
// upload is still using the simulator.
TEST_F(FirmwareFleetDlgTest, ClosingMidRunDropsTheEventsAndTheUploadRunsToItsEnd) {
    auto devices = Devices();
    devices[0].transfer.statuses = {MakeStatusReply(8, 300), MakeStatusReply(9, 100)};
    CommandsSimulator sim(devices);
    ASSERT_TRUE(sim.Started());
    CDeviceTable table;
    FillList(devices, table);
    {
        auto dialog = std::make_unique<CFirmwareFleetDlg>(table);
        dialog->show();
        // A pattern without wildcards must match the whole version, so only the first device is
        // ticked.
        TypePattern(*dialog, "T3300 V2.1");
        dialog->FileEdit()->setText(QString::fromStdString(WriteImage(m_dir, "image.bin", 300)));
        dialog->Start();
        ASSERT_TRUE(PumpUntil(
            [&] { return dialog->RowState(0).GetPhase() == CFleetRowState::Phase::Running; }));
        // Unlike the Cancel button, reject ends the run for the dialog at once: IsRunning turns
        // false although the upload is still under way.
        dialog->reject();
        EXPECT_FALSE(dialog->IsRunning());
        dialog.reset();  // destroyed while the upload goes on
    }
    // The worker must reach its end without the dialog that started it, and the simulator's event
    // shows that the transfer really took place.
    EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
    EXPECT_FALSE(sim.WaitForEvent("tcp-firmware ").empty());
    PumpUntil([] { return false; }, 100);  // queued calls of the closed dialog are dropped
}

}  // namespace
