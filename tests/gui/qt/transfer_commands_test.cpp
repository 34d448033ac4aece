// The transfer commands: their file dialogs, the selection rules around them, and a
// configuration download through the command that writes the file.
#include <gtest/gtest.h>

#include <QFile>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <optional>

#include "gui/qt/file_dialog_provider.h"
#include "gui/qt/main_dlg.h"
#include "gui/qt/transfer_dlg.h"
#include "gui/shared/command_ids.h"
#include "platform/worker_thread.h"
#include "tests/gui/qt/commands_test_support.h"
#include "tests/gui/ui_test_devices.h"

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

// Runs the commands of a real main window with the file dialog replaced by a recorder. Each
// request and its owner are kept, and m_answer decides what the user would have picked.
class TransferCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // An empty optional means the dialog was cancelled, a string is the chosen path. m_answer
        // is read at each request, so a test can set it after SetUp.
        m_previousHook = CFileDialogProvider::SetHook(
            [this](QWidget* owner, const FileDialogRequest& request) -> std::optional<std::string> {
                m_owners.push_back(owner);
                m_requests.push_back(request);
                return m_answer;
            });
        m_window = std::make_unique<CMainDlg>(nullptr, false);
        ASSERT_TRUE(m_window->Create());
    }
    void TearDown() override {
        // The order matters: the window closes first, then running transfers are waited for, and
        // the hook that captures this is taken out last.
        m_window.reset();
        // A transfer can outlive the window that began it. Waiting here keeps it from reaching
        // into the next test or into m_dir, which is removed with the fixture.
        EXPECT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
        CFileDialogProvider::SetHook(m_previousHook);
    }
    // A device whose MAC has 0x04 as its fourth byte, so the three hidden buttons enable.
    void AddDevice(uint8_t last, uint32_t ip) {
        TestDevice device;
        device.ip = ip;
        device.mac = Mac(last, 0x04);
        device.version = "V1.0";
        m_window->DeviceList().AddDevice(device.Make());
    }
    void Select(const std::vector<int>& rows) {
        QTableView* list = m_window->List();
        // The flags below add rows, so the old selection has to go first; an empty list of rows
        // then leaves nothing selected.
        list->selectionModel()->clearSelection();
        for (int row : rows) {
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QPushButton* Button(int id) { return m_window->ItemAs<QPushButton>(id); }

    QTemporaryDir m_dir;
    std::unique_ptr<CMainDlg> m_window;
    // Empty unless a test sets it, so the file dialog is cancelled by default.
    std::optional<std::string> m_answer;
    std::vector<FileDialogRequest> m_requests;
    std::vector<QWidget*> m_owners;

private:
    CFileDialogProvider::Hook m_previousHook;
};

struct DialogCase {
    const char* name;
    int command;     // a button ID or CMD_UPDATE_FIRMWARE
    bool viaButton;  // the hidden button's click rather than the command value
    bool save;
    const char* title;
    Filters filters;
    // Makes gtest print the case by its name instead of dumping the bytes of the struct.
    friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }
};

class FileDialogTest : public TransferCommandsTest,
                       public ::testing::WithParamInterface<DialogCase> {};

TEST_P(FileDialogTest, AsksWithTitleFiltersAndSecondFilterFirst) {
    const DialogCase& c = GetParam();
    AddDevice(1, Ip(127, 0, 0, 2));
    Select({0});
    // Installed before the command runs. If a transfer dialog did open, it would be closed at once
    // instead of blocking the test, and Count() would show it.
    ModalHook<CTransferDlg> transfer([](CTransferDlg& d) { d.reject(); });
    if (c.viaButton) {
        QPushButton* button = Button(c.command);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isHidden());  // the template keeps it hidden, selection or not
        EXPECT_TRUE(button->isEnabled());
        // click() works on a hidden button but does nothing on a disabled one, so the request
        // recorded below also depends on the device having enabled it.
        button->click();
    } else {
        EXPECT_TRUE(m_window->OnCommand(c.command));
    }
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].m_bSave, c.save);
    EXPECT_EQ(m_requests[0].m_strTitle, c.title);
    EXPECT_EQ(m_requests[0].m_filters, c.filters);
    // Counted from one: of the two filters the second is preselected, for example "Firmware:
    // *.bin" ahead of "*.*".
    EXPECT_EQ(m_requests[0].m_nInitialFilter, 2);
    EXPECT_EQ(m_owners[0], m_window.get());
    EXPECT_EQ(transfer.Count(), 0);  // cancelled: nothing further happens
}

const Filters kBin{{"*.*", "*.*"}, {"Firmware: *.bin", "*.bin"}};
const Filters kCfg{{"*.*", "*.*"}, {"Configuration: *.cfg", "*.cfg"}};

// Firmware runs twice, by button and by command value, and both must ask the same question. Only
// the download asks for a save dialog, as it is the one that writes a file.
INSTANTIATE_TEST_SUITE_P(Commands, FileDialogTest,
                         ::testing::Values(DialogCase{"firmware_button", IDC_FIRMWARE, true, false,
                                                      "Firmware Update", kBin},
                                           DialogCase{"firmware_command", CMD_UPDATE_FIRMWARE,
                                                      false, false, "Firmware Update", kBin},
                                           DialogCase{"download_button", IDC_CFG_DOWNLOAD, true,
                                                      true, "Configuration File Download", kCfg},
                                           DialogCase{"upload_button", IDC_CFG_UPLOAD, true, false,
                                                      "Configuration File Upload", kCfg}),
                         [](const ::testing::TestParamInfo<DialogCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(FileDialogProvider, EveryFileFilterListsNamesWithoutADot) {
    // In a Qt name filter "*.*" matches only names that contain a dot. The pattern in brackets
    // therefore becomes "*", while the label keeps its text.
    EXPECT_EQ(CFileDialogProvider::NameFilter({"*.*", "*.*"}), "*.* (*)");
    EXPECT_EQ(CFileDialogProvider::NameFilter({"Firmware: *.bin", "*.bin"}),
              "Firmware: *.bin (*.bin)");
}

TEST_F(TransferCommandsTest, NoSelectedRowShowsNoFileDialog) {
    AddDevice(1, Ip(127, 0, 0, 2));
    // A valid answer is ready, so a command that did ask would carry on with it. The empty request
    // list shows that the selection is checked before the dialog.
    m_answer = m_dir.filePath("x.cfg").toStdString();
    for (int command : {IDC_FIRMWARE, CMD_UPDATE_FIRMWARE, IDC_CFG_DOWNLOAD, IDC_CFG_UPLOAD}) {
        EXPECT_TRUE(m_window->OnCommand(command)) << command;
    }
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(platform::CWorkerThread::RunningCount(), 0);
}

// Unlike an empty selection, two rows do bring up the file dialog; the command stops after the
// answer, before a transfer dialog, a worker or a file comes into being.
TEST_F(TransferCommandsTest, TwoSelectedRowsShowTheSaveDialogThenNothingHappens) {
    AddDevice(1, Ip(127, 0, 0, 2));
    AddDevice(2, Ip(127, 0, 0, 3));
    Select({0, 1});
    const std::string path = m_dir.filePath("two.cfg").toStdString();
    m_answer = path;
    ModalHook<CTransferDlg> transfer([](CTransferDlg& d) { d.reject(); });
    m_window->DownloadConfig();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].m_bSave);
    EXPECT_EQ(transfer.Count(), 0);
    EXPECT_EQ(platform::CWorkerThread::RunningCount(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// Goes the whole way: the command asks for a path, opens the transfer dialog, a worker fetches the
// configuration from the simulated device, and the file is compared byte by byte.
TEST_F(TransferCommandsTest, ConfigurationDownloadThroughTheCommandWritesTheFile) {
    SimDevice simDevice = LoopbackDevice(1, "127.0.0.2", kTransferKind);
    simDevice.transfer.SetConfiguration(GeneratedConfiguration(300));
    CommandsSimulator sim({simDevice});
    ASSERT_TRUE(sim.Started());
    AddDevice(1, Ip(127, 0, 0, 2));
    Select({0});
    // Typed without an extension: used as typed.
    const std::string path = m_dir.filePath("device-config").toStdString();
    m_answer = path;
    std::vector<std::string> log;
    // Runs while OnCommand below is blocked in the modal dialog. It waits for the last line,
    // copies the log, because the list goes away with the dialog, and then clicks OK to let the
    // command return.
    ModalHook<CTransferDlg> transfer([&log](CTransferDlg& dialog) {
        auto* list = dialog.ItemAs<QListWidget>(CTransferDlg::kIdLog);
        PumpUntil([list] {
            // The count is tested first, since on an empty list there is no last item whose text
            // could be read.
            return list->count() > 0 && list->item(list->count() - 1)->text() == "Closing file.";
        });
        for (int i = 0; i < list->count(); ++i) log.push_back(list->item(i)->text().toStdString());
        QTest::mouseClick(dialog.ItemAs<QPushButton>(CTemplateDialog::kIdOk), Qt::LeftButton);
    });
    m_window->OnCommand(IDC_CFG_DOWNLOAD);
    EXPECT_EQ(transfer.Count(), 1);
    // Closing the dialog does not end the worker, so it is waited for before the file is opened.
    ASSERT_TRUE(platform::CWorkerThread::WaitForAll(std::chrono::milliseconds(kWaitMs)));
    // Guards log[0] and back() below; the four header lines alone already make four entries.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "Download Configuration!");
    EXPECT_EQ(log.back(), "Closing file.");
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    // The extra brackets around the first argument are needed: without them the line would declare
    // a function instead of a vector.
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    EXPECT_EQ(written, GeneratedConfiguration(300));
    // The chosen filter must not add its extension to a name typed without one.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".cfg")));
}

}  // namespace
