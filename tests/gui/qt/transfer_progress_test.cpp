// The transfer dialog's progress bar during real transfers with the simulator: the bytes of a
// firmware upload and of a configuration download with their percentage, the busy wait for the
// firmware status, and where the bar stops.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "gui/qt/transfer_dlg.h"
#include "gui/qt/transfer_progress_bar.h"
#include "platform/worker_thread.h"
#include "tests/gui/qt/commands_test_support.h"
#include "tests/gui/ui_test_devices.h"
#include "transfer/transfer_job.h"

namespace {

struct ProgressCase {
    const char* name;
    int32_t mode;
    int fileSize;        // the firmware image's size (uploads)
    int configSize;      // the simulated device's configuration (downloads)
    int32_t lastStatus;  // the firmware status that ends the upload (9: ready, 6: refused)
    bool busySeen;
    bool full;      // the bar at its maximum after the job
    int64_t total;  // the bytes reported as the whole, 0 when none are
};

class TransferProgressTest : public ::testing::TestWithParam<ProgressCase> {
protected:
    void TearDown() override {
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
    }
    QTemporaryDir m_dir;
};

TEST_P(TransferProgressTest, BarFollowsTheTransfer) {
    const ProgressCase& c = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    SimDevice simulated = LoopbackDevice(1, "127.0.0.2", kTransferKind);
    // Status replies with pauses, so the wait for them lasts long enough to be seen.
    simulated.transfer.statuses = {MakeStatusReply(2), MakeStatusReply(8, 300),
                                   MakeStatusReply(c.lastStatus, 300)};
    simulated.transfer.SetConfiguration(GeneratedConfiguration(size_t(c.configSize)));
    CommandsSimulator sim({simulated});
    ASSERT_TRUE(sim.Started());

    std::string path = m_dir.filePath("file").toStdString();
    if (c.mode != TRANSFER_CONFIG_DOWNLOAD) {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < c.fileSize; ++i) out.put(static_cast<char>(i * 31));
    }
    const auto device = TestDevice{.ip = Ip(127, 0, 0, 2), .mac = {0x02, 0, 0, 0x04, 0, 1}}.Make();
    CTransferDlg dialog;
    dialog.SetJob(device.get(), path, c.mode);
    ASSERT_TRUE(dialog.Create());
    CTransferProgressBar* bar = dialog.ProgressBar();
    ASSERT_NE(bar, nullptr);
    // Below the log, as wide as it, inside the dialog.
    const QRect log = dialog.Item(CTransferDlg::kIdLog)->geometry();
    EXPECT_GT(bar->geometry().top(), log.bottom());
    EXPECT_EQ(bar->geometry().width(), log.width());
    EXPECT_LE(bar->geometry().bottom(), dialog.height());

    std::vector<std::pair<int, int>> values;  // (value, maximum) at every change
    QObject::connect(bar, &QProgressBar::valueChanged, bar,
                     [&values, bar](int value) { values.emplace_back(value, bar->maximum()); });
    bool busySeen = false;
    std::vector<QString> texts;
    auto* list = dialog.ItemAs<QListWidget>(CTransferDlg::kIdLog);
    const auto ended = [&] {
        busySeen = busySeen || bar->IsBusy();
        // A busy bar draws no text of its own: its format is what it says.
        const QString text = bar->IsBusy() ? bar->format() : bar->text();
        if (texts.empty() || texts.back() != text) texts.push_back(text);
        if (list->count() == 0) return false;
        const QString last = list->item(list->count() - 1)->text();
        return last == "Done." || last.startsWith("Failed: ");
    };
    ASSERT_TRUE(PumpUntil(ended));
    QTest::qWait(50);  // the last report is queued behind the last line

    EXPECT_EQ(busySeen, c.busySeen);
    EXPECT_FALSE(bar->IsBusy());
    EXPECT_EQ(bar->value() == bar->maximum(), c.full) << bar->value() << " of " << bar->maximum();
    if (c.total == 0) {
        EXPECT_TRUE(values.empty() || values.back().first == 0);
        EXPECT_EQ(bar->text(), "");
        return;
    }
    // The bytes only grow, and the last report is the whole.
    int64_t previous = -1;
    for (const auto& [value, maximum] : values) {
        if (maximum != c.total) continue;
        EXPECT_GE(value, previous);
        previous = value;
    }
    EXPECT_EQ(previous, c.total);
    const QString whole =
        QStringLiteral("%1 of %1 bytes (100%)").arg(static_cast<qlonglong>(c.total));
    if (c.busySeen) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Waiting for status..."), texts.end());
    }
    EXPECT_EQ(bar->text(), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TransferProgressTest,
    ::testing::Values(
        ProgressCase{"firmwareUpload", TRANSFER_FIRMWARE_UPLOAD, 3000000, 64, 9, true, true,
                     3000000},
        // All bytes went out, then the device refused: the bar stays at the bytes, not "done".
        ProgressCase{"firmwareRefused", TRANSFER_FIRMWARE_UPLOAD, 200000, 64, 6, true, true,
                     200000},
        // The payload counts its 8-byte prefix (checksum and key) with the data.
        ProgressCase{"configDownload", TRANSFER_CONFIG_DOWNLOAD, 0, 500000, 9, false, true, 500008},
        // A configuration upload sends nothing: no bytes to show.
        ProgressCase{"configUploadSendsNothing", TRANSFER_CONFIG_UPLOAD, 100, 64, 9, false, false,
                     0}),
    [](const ::testing::TestParamInfo<ProgressCase>& row) { return std::string(row.param.name); });

}  // namespace
