// The transfer dialog: the job starts with the dialog, its lines arrive in order, and closing
// the dialog at any moment leaves the transfer running while later lines are dropped.
#include "gui/qt/transfer_dlg.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>

#include "platform/worker_thread.h"
#include "tests/gui/qt/commands_test_support.h"
#include "tests/gui/ui_test_devices.h"
#include "transfer/transfer_job.h"

namespace {

// The fourth byte is 0x04, as for the devices that allow transfers; the log shows the whole
// address as 02:00:00:04:00:01.
const std::array<uint8_t, 6> kMac{0x02, 0x00, 0x00, 0x04, 0x00, 0x01};

// Copies the texts out, so the result stays usable after the list box is gone.
std::vector<std::string> Lines(const QListWidget* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

bool HasLine(const QListWidget* list, const std::string& line) {
    const auto lines = Lines(list);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Supplies a device record, a temporary directory and files to send. The simulated device that
// answers at the record's address is started by each test.
class TransferDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_device.ip = Ip(127, 0, 0, 2);
        m_device.mac = kMac;
        m_device.version = "V1.0";
    }
    void TearDown() override {
        // Some tests close the dialog while its job still runs. Waiting here lets the job finish
        // before m_dir and the next test come into play.
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
    }
    std::string WriteFile(const std::string& name, size_t size) {
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream out(path, std::ios::binary);
        // A fixed pattern that can be told from zeros: bytes 0, 1 and 2 are 5, 18 and 31, and the
        // cast keeps the low eight bits once the sum passes 255. The stream is closed on return,
        // so the file is complete before a job opens it.
        for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 13 + 5));
        return path;
    }
    // Answers with statuses 2, 8 and 9 in turn; 9 is the one after which a firmware upload ends
    // with "Done.".
    static SimDevice SlowStatusDevice() {
        SimDevice device = LoopbackDevice(1, "127.0.0.2", kTransferKind);
        device.transfer.statuses = {MakeStatusReply(2), MakeStatusReply(8, 100),
                                    MakeStatusReply(9, 100)};
        return device;
    }

    QTemporaryDir m_dir;
    TestDevice m_device;
};

struct HeaderCase {
    const char* name;
    int32_t mode;
    const char* header;
};

class TransferHeaderTest : public TransferDlgTest,
                           public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(TransferHeaderTest, OpeningStartsTheJobAndTheFirstFourLinesAreTheHeader) {
    CommandsSimulator sim({LoopbackDevice(1, "127.0.0.2", kTransferKind)});
    ASSERT_TRUE(sim.Started());
    const auto device = m_device.Make();
    // The test puts no file at this path. The header must come out all the same, ahead of whatever
    // the job says about the file.
    const std::string path = m_dir.filePath("missing.bin").toStdString();
    CTransferDlg dialog;
    dialog.SetJob(device.get(), path, GetParam().mode);
    std::vector<std::string> seen;
    // DoModal() below blocks, so the checks are queued first and run inside its event loop. Tying
    // the timer to the dialog cancels it should the dialog be gone earlier.
    QTimer::singleShot(0, &dialog, [&] {
        auto* list = dialog.ItemAs<QListWidget>(CTransferDlg::kIdLog);
        // Waits for one line more than the header, so all four header lines are in place when the
        // copy is taken.
        PumpUntil([&] { return list->count() >= 5; });
        seen = Lines(list);
        // Ends the modal loop from within; DoModal() then returns this code.
        dialog.EndDialog(CTemplateDialog::kIdOk);
    });
    EXPECT_EQ(dialog.DoModal(), CTemplateDialog::kIdOk);
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0], GetParam().header);
    EXPECT_EQ(seen[1], "Device Mac Address:02:00:00:04:00:01");
    EXPECT_EQ(seen[2], "Firmware Version:V1.0");
    EXPECT_EQ(seen[3], "Ip Address:127.0.0.2");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TransferHeaderTest,
    ::testing::Values(HeaderCase{"firmware", TRANSFER_FIRMWARE_UPLOAD, "Upload Firmware!"},
                      HeaderCase{"config_upload", TRANSFER_CONFIG_UPLOAD, "Upload Configuration!"},
                      HeaderCase{"config_download", TRANSFER_CONFIG_DOWNLOAD,
                                 "Download Configuration!"}),
    [](const ::testing::TestParamInfo<HeaderCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(TransferDlgTest, FirmwareUploadShowsTheWholeLogInOrder) {
    CommandsSimulator sim({LoopbackDevice(1, "127.0.0.2", kTransferKind)});
    ASSERT_TRUE(sim.Started());
    const std::string path = WriteFile("image.bin", 1000);
    auto device = m_device.Make();
    CTransferDlg dialog;
    dialog.SetJob(device.get(), path, TRANSFER_FIRMWARE_UPLOAD);
    // Called ahead of DoModal() so that the list box can be fetched already here. The header test
    // leaves it out and calls DoModal() directly.
    ASSERT_TRUE(dialog.Create());
    device.reset();  // the job works on its own copy of the record
    auto* list = dialog.ItemAs<QListWidget>(CTransferDlg::kIdLog);
    QTimer::singleShot(0, &dialog, [&] {
        // Pumps events until the closing line appears, since the lines come from the job's own
        // thread and need the event loop to arrive.
        PumpUntil([&] { return HasLine(list, "Done."); });
        QTest::mouseClick(dialog.ItemAs<QPushButton>(CTemplateDialog::kIdOk), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), CTemplateDialog::kIdOk);
    // Compared as a whole, so order, wording and count must all match. The double spaces in
    // "Opening  file" and "Connecting to  " are part of the text.
    const std::vector<std::string> expected = {"Upload Firmware!",
                                               "Device Mac Address:02:00:00:04:00:01",
                                               "Firmware Version:V1.0",
                                               "Ip Address:127.0.0.2",
                                               "Opening  file '" + path + "'.",
                                               "Reading file data.",
                                               "Closing file.",
                                               "Connecting to  127.0.0.2",
                                               "Connected!",
                                               "Uploading...",
                                               "Status reply: Ready!",
                                               "Status reply: Flashing started!",
                                               "Status reply: Flashing ready!",
                                               "System rebooting...",
                                               "Done."};
    // The dialog has ended but still exists, so its list box can be read after DoModal().
    EXPECT_EQ(Lines(list), expected);
    // rfind with position 0 is a prefix test: the device must report all 1000 bytes, while the
    // value of the sum is left open.
    EXPECT_EQ(sim.WaitForEvent("tcp-firmware").rfind("tcp-firmware length=1000 sum=", 0), 0u);
}

// More lines than the list box shows: it follows the newest, and the last says how it ended.
struct LongLogCase {
    const char* name;
    // Sent after all waiting statuses. It decides the last line: 9 gives "Done.", 6 gives the
    // failure text about the checksum.
    int32_t finalStatus;
    const char* finalLine;
};

class TransferLongLogTest : public TransferDlgTest,
                            public ::testing::WithParamInterface<LongLogCase> {};

TEST_P(TransferLongLogTest, ListFollowsTheNewestLineAndEndsWithTheOutcome) {
    SimDevice simDevice = LoopbackDevice(1, "127.0.0.2", kTransferKind);
    simDevice.transfer.statuses = {MakeStatusReply(2)};
    // Two waiting statuses in turn: identical lines in a row would be folded into one count.
    for (int i = 0; i < 30; ++i) {
        // The first status is 2, so the loop starts with 8 and ends with 2 at i = 29. With the
        // final status that makes 32 replies, no two neighbours alike.
        simDevice.transfer.statuses.push_back(MakeStatusReply(i % 2 == 0 ? 8 : 2));
    }
    simDevice.transfer.statuses.push_back(MakeStatusReply(GetParam().finalStatus));
    CommandsSimulator sim({simDevice});
    ASSERT_TRUE(sim.Started());
    const std::string path = WriteFile("image.bin", 1000);
    const auto device = m_device.Make();
    CTransferDlg dialog;
    dialog.SetJob(device.get(), path, TRANSFER_FIRMWARE_UPLOAD);
    ASSERT_TRUE(dialog.Create());
    auto* list = dialog.ItemAs<QListWidget>(CTransferDlg::kIdLog);
    // Both flags start with the value that fails, so the test cannot pass if the queued check did
    // not run.
    bool lastInSight = false;
    bool firstInSight = true;
    QTimer::singleShot(0, &dialog, [&] {
        PumpUntil([&] { return HasLine(list, GetParam().finalLine); });
        // Lets the list box handle what is still pending after the last line, such as scrolling,
        // before positions are measured.
        QCoreApplication::processEvents();
        const QRect sight = list->viewport()->rect();
        lastInSight = sight.contains(list->visualItemRect(list->item(list->count() - 1)));
        // The two checks differ on purpose: the newest line must lie fully inside the visible
        // area, while the oldest may not show even in part. Both are taken while the dialog is
        // still open.
        firstInSight = sight.intersects(list->visualItemRect(list->item(0)));
        dialog.EndDialog(CTemplateDialog::kIdOk);
    });
    EXPECT_EQ(dialog.DoModal(), CTemplateDialog::kIdOk);
    // Fewer lines could fit without scrolling and prove nothing; being fatal, it also protects the
    // access to the last item below.
    ASSERT_GT(list->count(), 30);
    EXPECT_TRUE(lastInSight);
    EXPECT_FALSE(firstInSight);
    EXPECT_EQ(list->item(list->count() - 1)->text().toStdString(), GetParam().finalLine);
}

INSTANTIATE_TEST_SUITE_P(Endings, TransferLongLogTest,
                         ::testing::Values(LongLogCase{"flashed", 9, "Done."},
                                           LongLogCase{"refused", 6,
                                                       "Failed: Status reply: invalid checksum!"}),
                         [](const ::testing::TestParamInfo<LongLogCase>& param) {
                             return std::string(param.param.name);
                         });

struct EndingCase {
    const char* name;
    // Closes the dialog in one particular way, from inside its modal loop.
    std::function<void(CTransferDlg&)> end;
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class TransferEndingTest : public TransferDlgTest,
                           public ::testing::WithParamInterface<EndingCase> {};

// Closes the dialog in the middle of a transfer, destroys it, and then follows the upload from the
// device's side to show that it still ran to the end.
TEST_P(TransferEndingTest, ClosingMidUploadDropsLaterLinesAndTheUploadRunsToItsEnd) {
    CommandsSimulator sim({SlowStatusDevice()});
    ASSERT_TRUE(sim.Started());
    const std::string path = WriteFile("image.bin", 4096);
    const auto device = m_device.Make();
    {
        CTransferDlg dialog;
        dialog.SetJob(device.get(), path, TRANSFER_FIRMWARE_UPLOAD);
        ASSERT_TRUE(dialog.Create());
        auto* list = dialog.ItemAs<QListWidget>(CTransferDlg::kIdLog);
        // Close as the first line arrives: the job is then held before its second line.
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &dialog,
                         [&] { GetParam().end(dialog); });
        // No ending under test uses -1. If one fails to close the dialog, this timer does so and
        // the check below fails instead of the test hanging.
        QTimer::singleShot(kWaitMs, &dialog, [&] { dialog.EndDialog(-1); });  // fault guard
        EXPECT_NE(dialog.DoModal(), -1);
        // Read while the dialog still exists. One line alone shows that nothing was added after
        // the close.
        EXPECT_EQ(Lines(list), std::vector<std::string>{"Upload Firmware!"});
    }  // the dialog and its list box are gone while the job goes on
    // From here the dialog is gone and the device is the only witness: it must still receive the
    // complete 4096 bytes.
    EXPECT_EQ(sim.WaitForEvent("tcp-firmware").rfind("tcp-firmware length=4096 sum=", 0), 0u);
    // Status 9 as four bytes, low byte first. It is the last reply of SlowStatusDevice, so seeing
    // it means the job kept asking up to the end.
    EXPECT_NE(sim.WaitForEvent("tcp-status bytes=09000000 "), "");
    // Must precede the event handling below: once the workers are done no further line can be
    // queued, so that one pass meets all that are left.
    EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
    QCoreApplication::processEvents();  // late queued lines come up and are dropped
}

// Button clicks, the Escape key and the close box have to behave alike here; which code each
// returns is not compared, apart from not being -1.
INSTANTIATE_TEST_SUITE_P(
    Endings, TransferEndingTest,
    ::testing::Values(
        EndingCase{"ok_button",
                   [](CTransferDlg& d) {
                       QTest::mouseClick(d.ItemAs<QPushButton>(CTemplateDialog::kIdOk),
                                         Qt::LeftButton);
                   }},
        EndingCase{"cancel_button",
                   [](CTransferDlg& d) {
                       QTest::mouseClick(d.ItemAs<QPushButton>(CTemplateDialog::kIdCancel),
                                         Qt::LeftButton);
                   }},
        EndingCase{"escape", [](CTransferDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        EndingCase{"close_box", [](CTransferDlg& d) { d.close(); }}),
    [](const ::testing::TestParamInfo<EndingCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
