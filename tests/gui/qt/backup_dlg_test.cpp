// "Backup Configurations...": every device that takes transfers starts ticked, Start writes one
// file per ticked device into the folder under the command line's names, and a folder that
// cannot take files stops the run before any device is asked.
#include "gui/qt/backup_dlg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <ctime>
#include <set>

#include "tests/gui/qt/fleet_dlg_fixture.h"
#include "transfer/fleet/fleet_plan.h"

namespace {

// Runs CBackupDlg against a simulator and a temporary folder, and judges a run by three things:
// the row texts and summary, the files in the folder, and the simulator's event lines. The tests
// fill a CDeviceTable directly from the simulated devices, so no scan is needed. TearDown waits
// for the worker threads while the temporary folder still exists.
std::set<std::string> FilesIn(const QString& folder) {
    std::set<std::string> names;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        names.insert(name.toStdString());
    return names;
}

class BackupDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
    }
    static std::vector<SimDevice> Devices() {
        // Four devices give three rows: the dialog leaves out the one of kPlainKind.
        return {FleetDevice(1, "V1.0"), FleetDevice(2, "V2.0"), FleetDevice(3, "V3.0"),
                FleetDevice(4, "V4.0", kPlainKind)};
    }
    QTemporaryDir m_dir;
};

TEST_F(BackupDlgTest, WritesOneFilePerTickedDeviceWithTheCommandLinesNames) {
    const auto devices = Devices();
    CommandsSimulator sim(devices);
    ASSERT_TRUE(sim.Started());
    CDeviceTable table;
    FillList(devices, table);
    CBackupDlg dialog(table);
    dialog.show();
    ASSERT_EQ(dialog.Table()->rowCount(), 3);
    EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, true, true}));
    // Row 1 is the second device, so its text stays empty below and only the MACs ending in 01 and
    // 03 get a file.
    dialog.Table()->SetChecked(1, false);
    dialog.FolderEdit()->setText(m_dir.path());
    // The file names depend on the time of the run, so the clock is read on both sides of it.
    const std::time_t before = std::time(nullptr);
    dialog.StartButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    const std::time_t after = std::time(nullptr);

    EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{"saved", "", "saved"}));
    EXPECT_EQ(dialog.Summary()->text(), "2 of 2 devices saved.");
    const std::set<std::string> files = FilesIn(m_dir.path());
    std::set<std::string> expected;
    std::set<std::string> expectedLater;  // a run across midnight UTC
    for (const char* mac : {"02:00:00:04:00:01", "02:00:00:04:00:03"}) {
        expected.insert(CFleetPlan::BackupFileName(mac, before));
        expectedLater.insert(CFleetPlan::BackupFileName(mac, after));
    }
    // Comparing whole sets also rules out a file for the unticked device and any stray extra file.
    EXPECT_TRUE(files == expected || files == expectedLater);
    EXPECT_EQ(EventsOf(sim, "tcp-config-request").size(), 2u);
}

TEST_F(BackupDlgTest, AFolderThatCannotTakeFilesStopsTheRun) {
    const auto devices = Devices();
    CommandsSimulator sim(devices);
    ASSERT_TRUE(sim.Started());
    CDeviceTable table;
    FillList(devices, table);
    const QString file = m_dir.filePath("a-file");
    // Puts a plain file at the path that the last case gives as its folder.
    WriteImage(m_dir, "a-file", 4);
    struct Case {
        const char* name;
        QString folder;
        const char* message;
    };
    const Case cases[] = {
        {"no folder", "", "Choose the folder first."},
        {"missing folder", m_dir.filePath("missing"), "missing"},
        {"a file in the way", file, "a-file"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that a summary left by the one before cannot satisfy the
        // check.
        CBackupDlg dialog(table);
        dialog.FolderEdit()->setText(c.folder);
        dialog.Start();
        EXPECT_FALSE(dialog.IsRunning()) << c.name;
        EXPECT_TRUE(dialog.Summary()->text().contains(c.message))
            << c.name << ": " << dialog.Summary()->text().toStdString();
    }
    // No TCP step at all was logged, so the folder is checked before a device is contacted.
    EXPECT_TRUE(EventsOf(sim, "tcp-").empty());
    EXPECT_EQ(FilesIn(m_dir.path()), std::set<std::string>{"a-file"});
}

}  // namespace
