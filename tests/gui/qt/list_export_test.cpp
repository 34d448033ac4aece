// "Export List...": the file holds what `kandrel-cli scan` prints for the same devices, in the
// list's order, as CSV or JSON by the chosen name; a failed or cancelled save writes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "cli/scan/scan_command.h"
#include "discovery/scan/discovery_scan.h"
#include "gui/qt/device_list/list_exporter.h"
#include "gui/qt/file_dialog_provider.h"
#include "gui/qt/main_dlg.h"
#include "gui/shared/command_ids.h"
#include "platform/message_box.h"
#include "platform/worker_thread.h"
#include "tests/discovery/scan_recording_sink.h"

namespace {

// Runs the main window's export command and compares the bytes it writes with the command line
// scan's output or with text spelled out in the test. The fixture puts recording hooks in place of
// the file dialog and the message box, so a test sets m_answer, sends the command, then looks at
// the file, the requests and the boxes. Tests that need rows keep a simulator alive while the
// window scans it; the other fixture tests export the window's still empty list. TearDown lets the
// worker threads end before it puts the previous hooks back.
constexpr int kWaitMs = 30000;

// Only version and name differ from what LoopbackDevice gives for n; the MAC, netmask, gateway and
// time in the literal CSV below come from there.
SimDevice Device(int n, const char* ip, const char* version, const char* name) {
    SimDevice device = LoopbackDevice(n, ip);
    device.version = version;
    device.dhcpName = name;
    return device;
}

// Names with a comma and a quote, so the CSV quoting is part of the comparison.
std::vector<SimDevice> Devices() {
    // The three are listed in neither address order nor text order: by number the addresses run
    // .4, .30, .200, as text .200, .30, .4. An export in arrival order or in text order therefore
    // differs from the expected one.
    return {Device(1, "127.0.0.30", "V2.0", "hall, west"), Device(2, "127.0.0.4", "V1.0", "gate"),
            Device(3, "127.0.0.200", "V1.5", "\"roof\"")};
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the \r\n line ends as written. A file that can't be opened reads as an
    // empty string, so a missing file fails the comparison instead of stopping the test.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ListExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Both hooks go in before the window is created, so a dialog or box opened during Create()
        // would be recorded too.
        m_previousDialog = CFileDialogProvider::SetHook(
            [this](QWidget*, const FileDialogRequest& request) -> std::optional<std::string> {
                m_requests.push_back(request);
                // m_answer starts without a value, which stands for a cancelled dialog until a
                // test sets a path.
                return m_answer;
            });
        m_previousBox = platform::CMessageBox::SetHook(
            [this](const std::string& text, platform::MessageIcon) { m_boxes.push_back(text); });
        ASSERT_TRUE(m_window.Create());
    }
    void TearDown() override {
        // The scan's last calls go to the window through the UI thread's queue: keep it running
        // while the scan thread ends, or a call it waits on would never be taken.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return platform::CWorkerThread::RunningCount() == 0; }, kWaitMs));
        // The hooks hold this fixture's address, so they must be gone before it is destroyed. They
        // stay until the scan thread has ended, so that a late message still lands in m_boxes.
        CFileDialogProvider::SetHook(m_previousDialog);
        platform::CMessageBox::SetHook(m_previousBox);
    }
    // The window's own scan of the simulator, to its end.
    void ScanIntoWindow(int expectedRows) {
        m_window.Scan().Start(m_window.DeviceListSink());
        ASSERT_TRUE(QTest::qWaitFor(
            [this, expectedRows] {
                // Both conditions are needed: the row count can be reached while the scan still
                // runs, and an idle flag alone does not show that the replies are in the list.
                return g_scanBusy.load() == 0 && m_window.DeviceList().rowCount() == expectedRows;
            },
            kWaitMs));
    }
    static std::string CliScan(std::vector<std::string> args) {
        // The scan broadcasts on the loopback network to the simulator's device port. Local port 0
        // leaves the choice of a free port to the system, so the command doesn't depend on a fixed
        // one.
        std::vector<std::string> all = {
            "--broadcast",  "127.255.255.255",
            "--port",       std::to_string(platform::g_endpoints.devicePort),
            "--local-port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        std::ostringstream out, err;
        // The command runs inside the test process; on a non-zero status its error text becomes
        // the failure message.
        EXPECT_EQ(RunScanCommand(all, out, err), 0) << err.str();
        return out.str();
    }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    QTemporaryDir m_dir;
    CMainDlg m_window{nullptr, false};
    std::optional<std::string> m_answer;
    std::vector<FileDialogRequest> m_requests;
    std::vector<std::string> m_boxes;

private:
    CFileDialogProvider::Hook m_previousDialog;
    platform::CMessageBox::Hook m_previousBox;
};

struct ExportCase {
    const char* name;
    const char* file;
    int sortColumn;  // a header click before the export; -1: none (ascending IP)
    std::vector<std::string> cliArgs;
};

class ListExportEqualsCli : public ListExportTest,
                            public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ListExportEqualsCli, SameTextAsTheCommandLine) {
    const ExportCase& c = GetParam();
    LoopbackSimulator sim(Devices());
    // The command line scan runs to its end before the window's scan starts, so the two never ask
    // the simulator at the same time.
    const std::string expected = CliScan(c.cliArgs);
    ASSERT_FALSE(expected.empty());
    ScanIntoWindow(3);
    // The click has to follow the scan, because filling the list puts it back into IP order.
    if (c.sortColumn >= 0) m_window.OnHeaderItemClick(c.sortColumn, 0);

    m_answer = Path(c.file);
    EXPECT_TRUE(m_window.OnCommand(CMD_EXPORT_LIST));
    EXPECT_EQ(ReadFile(*m_answer), expected);
    EXPECT_TRUE(m_boxes.empty());

    // One command opens one dialog; front() below needs that entry.
    ASSERT_EQ(m_requests.size(), 1u);
    const FileDialogRequest& request = m_requests.front();
    EXPECT_TRUE(request.m_bSave);
    EXPECT_EQ(request.m_strTitle, "Export List");
    const std::vector<std::pair<std::string, std::string>> filters = {{"CSV", "*.csv"},
                                                                      {"JSON", "*.json"}};
    EXPECT_EQ(request.m_filters, filters);
    EXPECT_EQ(request.m_nInitialFilter, 1);
}

// The hook returns only a path, so the file name alone decides the format here: LIST.JSON gives
// JSON, and a name without an extension gives CSV. The name field becomes part of the test's name,
// so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, ListExportEqualsCli,
    ::testing::Values(ExportCase{"csv", "list.csv", -1, {"--format", "csv"}},
                      ExportCase{"json", "list.json", -1, {"--format", "json"}},
                      ExportCase{"jsonUpperCase", "LIST.JSON", -1, {"--format", "json"}},
                      ExportCase{"noExtensionIsCsv", "list", -1, {"--format", "csv"}},
                      ExportCase{"sortedByVersion",
                                 "sorted.json",
                                 CDeviceTable::kColumnVersion,
                                 {"--format", "json", "--sort", "version"}},
                      ExportCase{"sortedByName",
                                 "sorted.csv",
                                 CDeviceTable::kColumnDhcpName,
                                 {"--format", "csv", "--sort", "dhcp_name"}}),
    [](const ::testing::TestParamInfo<ExportCase>& row) { return std::string(row.param.name); });

// The file against the text written out here, not against the command line, which shares the
// writer and would agree with its faults.
TEST_F(ListExportTest, TheFileHoldsTheListAsCsv) {
    LoopbackSimulator sim(Devices());
    ScanIntoWindow(3);
    m_answer = Path("literal.csv");
    EXPECT_TRUE(m_window.OnCommand(CMD_EXPORT_LIST));
    // Rows come in IP order, so device 2 is first. A name with a comma is put in quotes; one with
    // quotes also has each of them doubled, so "roof" becomes """roof""". The time is 60 seconds
    // after the epoch.
    EXPECT_EQ(ReadFile(*m_answer),
              "mac,ip,unconfigured,dhcp_name,netmask,gateway,version,time,status,status_code,"
              "interface,in_subnet,ip_conflict\r\n"
              "02:00:00:00:00:02,127.0.0.4,false,gate,255.0.0.0,127.0.0.1,V1.0,"
              "1970-01-01T00:01:00Z,OK,0,lo,true,false\r\n"
              "02:00:00:00:00:01,127.0.0.30,false,\"hall, west\",255.0.0.0,127.0.0.1,V2.0,"
              "1970-01-01T00:01:00Z,OK,0,lo,true,false\r\n"
              "02:00:00:00:00:03,127.0.0.200,false,\"\"\"roof\"\"\",255.0.0.0,127.0.0.1,V1.5,"
              "1970-01-01T00:01:00Z,OK,0,lo,true,false\r\n");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ListExportTest, EmptyListGivesTheHeadingsOnly) {
    m_answer = Path("empty.csv");
    m_window.OnCommand(CMD_EXPORT_LIST);
    EXPECT_EQ(ReadFile(*m_answer),
              "mac,ip,unconfigured,dhcp_name,netmask,gateway,version,time,status,status_code,"
              "interface,in_subnet,ip_conflict\r\n");
}

TEST_F(ListExportTest, CancelledDialogWritesNothing) {
    m_answer.reset();
    m_window.OnCommand(CMD_EXPORT_LIST);
    EXPECT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_boxes.empty());
    // The folder must be empty as well: a cancelled save leaves no empty file behind.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(ListExportTest, UnwritablePathShowsTheReasonAndKeepsNothing) {
    // The parent folder doesn't exist, so the save fails whatever rights the user running the test
    // has.
    m_answer = Path("missing-folder/list.csv");
    m_window.OnCommand(CMD_EXPORT_LIST);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes.front().find("missing-folder/list.csv"), std::string::npos) << m_boxes[0];
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(ListExportTest, WindowMenuEntryExports) {
    ASSERT_NE(m_window.WindowMenuButton(), nullptr);
    QAction* entry = nullptr;
    for (QAction* action : m_window.WindowMenuButton()->menu()->actions())
        if (action->text() == "Export List...") entry = action;
    ASSERT_NE(entry, nullptr);
    m_answer = Path("menu.json");
    // Goes through the menu action instead of OnCommand, which covers the link between the two.
    // The list is empty and the name ends in .json, so the result is an empty array and a line
    // end.
    entry->trigger();
    EXPECT_EQ(ReadFile(*m_answer), "[]\n");
}

TEST(ListExporterFormat, ByExtension) {
    struct Case {
        const char* path;
        CListExport::Format format;
    };
    // Only the last extension counts, in any case: a.json.txt is CSV, and so is json, which has no
    // dot and is therefore a bare name.
    for (const Case& c :
         {Case{"a.json", CListExport::Format::Json}, Case{"A.Json", CListExport::Format::Json},
          Case{"a.csv", CListExport::Format::Csv}, Case{"a.json.txt", CListExport::Format::Csv},
          Case{"json", CListExport::Format::Csv}, Case{"", CListExport::Format::Csv}})
        EXPECT_EQ(CListExporter::FormatOf(c.path), c.format) << c.path;
}

}  // namespace
