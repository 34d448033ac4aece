// The main window's keys and the copy of its list: F5 rescans, Enter on one selected row acts as
// a double-click and otherwise ends the window, Ctrl+C and "Copy" put the list on the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/main_dlg.h"
#include "gui/qt/url_opener.h"
#include "gui/shared/command_ids.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// An upper bound, not a delay: qWaitFor returns as soon as its condition holds, so only a failing
// test takes this long.
constexpr int kWaitMs = 30000;

// Opens the window without a first scan (the false given to dlg), so the list holds just the three
// devices added in SetUp. URLs the window would open are caught in m_urls instead of reaching a
// browser.
class MainDlgKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures this fixture, so the one it replaces is kept and must be put back in
        // TearDown before the fixture is destroyed.
        m_previousUrlHook =
            CUrlOpener::SetHook([this](const std::string& url) { m_urls.push_back(url); });
        ASSERT_TRUE(dlg.Create());
        dlg.DeviceList().AddDevice(
            TestDevice{.ip = Ip(10, 0, 0, 2), .mac = Mac(2), .dhcpName = "gate", .version = "V2"}
                .Make());
        dlg.DeviceList().AddDevice(
            TestDevice{.ip = Ip(10, 0, 0, 1), .mac = Mac(1), .dhcpName = "lobby"}.Make());
        dlg.DeviceList().AddDevice(
            TestDevice{.ip = Ip(10, 0, 0, 3), .mac = Mac(3), .gateway = Ip(10, 0, 0, 254)}.Make());
        dlg.setModal(true);
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // Focus takes effect only in an active window, hence the wait just before.
        dlg.List()->setFocus();
    }
    void TearDown() override {
        // F5Rescans starts a real scan, which must not run on into the next test. The other tests
        // pass here at once.
        EXPECT_TRUE(QTest::qWaitFor([] { return g_scanBusy.load() == 0; }, kWaitMs));
        CUrlOpener::SetHook(m_previousUrlHook);
    }
    // Replaces the selection: it is cleared first, then every row is added to it. The Rows flag
    // widens the index in column 0 to the whole row.
    void Select(const std::vector<int>& rows) {
        dlg.List()->clearSelection();
        for (int row : rows)
            dlg.List()->selectionModel()->select(
                dlg.List()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    CMainDlg dlg{nullptr, false};
    std::vector<std::string> m_urls;

private:
    CUrlOpener::Hook m_previousUrlHook;
};

const QString kHeadings =
    "No.\tMac Address\tIp Address\tDhcp Name\tNetMask\tGateway\tVersion\t"
    "Date/Time\n";
// Eight cells parted by seven tabs. An empty cell still keeps its tab, so the missing gateway
// gives two tabs in a row and the empty Date/Time a tab before the line end.
const QString kRow1 = "1.\t02:00:00:00:00:01\t10.0.0.1\tlobby\t255.255.255.0\t\tV1\t\n";
const QString kRow2 = "2.\t02:00:00:00:00:02\t10.0.0.2\tgate\t255.255.255.0\t\tV2\t\n";
const QString kRow3 = "3.\t02:00:00:00:00:03\t10.0.0.3\t\t255.255.255.0\t10.0.0.254\tV1\t\n";

struct CopyCase {
    const char* name;
    std::vector<int> rows;
    bool byKey;  // Ctrl+C in the list, else the menu command
    QString text;
};

class MainDlgCopy : public MainDlgKeys, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(MainDlgCopy, SelectedRowsOrAllWithHeadings) {
    const CopyCase& c = GetParam();
    // A known text, so that a copy that does nothing fails instead of passing on what an earlier
    // case left behind.
    QGuiApplication::clipboard()->setText("before");
    Select(c.rows);
    if (c.byKey)
        QTest::keyClick(dlg.List(), Qt::Key_C, Qt::ControlModifier);
    else
        dlg.OnCommand(CMD_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.text);
    EXPECT_TRUE(dlg.isVisible());
}

// Rows come out in list order, not in the order of selecting: {2, 0, 1} gives rows 1, 2, 3. They
// also keep their list numbers, so {2, 0} gives "1." and "3.", not "1." and "2.".
INSTANTIATE_TEST_SUITE_P(
    Selections, MainDlgCopy,
    ::testing::Values(CopyCase{"noneByKey", {}, true, kHeadings + kRow1 + kRow2 + kRow3},
                      CopyCase{"oneByKey", {1}, true, kHeadings + kRow2},
                      CopyCase{"threeByKey", {2, 0, 1}, true, kHeadings + kRow1 + kRow2 + kRow3},
                      CopyCase{"twoByMenu", {2, 0}, false, kHeadings + kRow1 + kRow3},
                      CopyCase{"noneByMenu", {}, false, kHeadings + kRow1 + kRow2 + kRow3}),
    [](const ::testing::TestParamInfo<CopyCase>& row) { return std::string(row.param.name); });

struct EnterCase {
    const char* name;
    std::vector<int> rows;
    bool windowEnds;
    std::vector<std::string> urls;
};

class MainDlgEnter : public MainDlgKeys, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(MainDlgEnter, OneSelectedRowActsAsADoubleClick) {
    const EnterCase& c = GetParam();
    Select(c.rows);
    QTest::keyClick(dlg.List(), Qt::Key_Return);
    EXPECT_EQ(!dlg.isVisible(), c.windowEnds);
    if (c.windowEnds) {
        // An end by Enter counts as OK; the result is looked at only when the window has ended.
        EXPECT_EQ(dlg.result(), CTemplateDialog::kIdOk);
    }
    EXPECT_EQ(m_urls, c.urls);
}

INSTANTIATE_TEST_SUITE_P(Selections, MainDlgEnter,
                         ::testing::Values(EnterCase{"none", {}, true, {}},
                                           EnterCase{"one", {1}, false, {"http://10.0.0.2/"}},
                                           EnterCase{"two", {0, 1}, true, {}}),
                         [](const ::testing::TestParamInfo<EnterCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(MainDlgKeys, F5Rescans) {
    ASSERT_TRUE(dlg.Item(IDC_RESCAN)->isEnabled());
    QTest::keyClick(dlg.List(), Qt::Key_F5);
    // The scan has started: it cleared the list and holds Rescan off until it ends.
    EXPECT_TRUE(QTest::qWaitFor([this] { return dlg.DeviceList().rowCount() == 0; }, kWaitMs));
    // The busy count can reach 0 before the UI thread has enabled the button again, so each has
    // its own wait.
    EXPECT_TRUE(QTest::qWaitFor([] { return g_scanBusy.load() == 0; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([this] { return dlg.Item(IDC_RESCAN)->isEnabled(); }, kWaitMs));
}

}  // namespace
