// The filter below the device list: Ctrl+F or its menu entry shows it; typing keeps the rows
// that contain the text in any device column (any case), numbered 1, 2, ... as shown, with
// "n of m devices" beside it. The selection rule, sorting, Copy and Export work on the shown
// rows; a refilled list keeps the filter; Escape in the field clears and hides it, Escape
// anywhere else ends the window.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt/device_list/filter_bar.h"
#include "gui/qt/file_dialog_provider.h"
#include "gui/qt/main_dlg.h"
#include "gui/shared/command_ids.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Drives the filter bar of a visible main window by keyboard, menu and command, and checks what
// the table view then shows. The fixture fills the list with three devices without a scan;
// Filter() opens the bar with Ctrl+F and types the text, Select() picks rows by their place in the
// view, and Shown() reads the view's model back. Row numbers in the tests therefore mean shown
// rows, which differ from rows of the device list as soon as a text is set. The device list itself
// keeps all devices throughout.
class ListFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create());
        // The devices are added out of order, .2, .1, .3, and the list sorts them by address:
        // without a filter row 0 is lobby, row 1 is gate and row 2 is Lobby-2.
        for (const TestDevice& device : Devices()) dlg.DeviceList().AddDevice(device.Make());
        dlg.setModal(true);
        dlg.show();
        dlg.activateWindow();
        // Focus and shortcuts work only in the active window, so the key presses in the tests
        // depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        dlg.List()->setFocus();
    }
    static std::vector<TestDevice> Devices() {
        // The third device differs in more than its number: its MAC is 02:00:00:04:00:03 and its
        // gateway ends in .254, so a filter text can match it through a column other than the
        // address.
        return {
            TestDevice{.ip = Ip(10, 0, 0, 2), .mac = Mac(2), .dhcpName = "gate", .version = "V2"},
            TestDevice{.ip = Ip(10, 0, 0, 1), .mac = Mac(1), .dhcpName = "lobby"},
            TestDevice{.ip = Ip(10, 0, 0, 3),
                       .mac = Mac(3, 0x04),
                       .dhcpName = "Lobby-2",
                       .gateway = Ip(10, 0, 0, 254)}};
    }
    CFilterBar* Bar() const { return dlg.FilterBar(); }
    void Filter(const QString& text) {
        ASSERT_NE(Bar(), nullptr);
        // The key goes to the list, not to the field, as the field is hidden until the shortcut
        // shows it.
        QTest::keyClick(dlg.List(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(Bar()->isVisible());
        // Clearing first lets a second call replace the text. The characters are then typed one by
        // one, so the filter passes through each prefix: "gate" is applied as g, ga, gat and gate.
        Bar()->Field()->clear();
        QTest::keyClicks(Bar()->Field(), text);
    }
    // The shown rows as "number mac".
    std::vector<std::string> Shown() const {
        // Reads through the view's own model and not the device list, so the result has the
        // filter, the order and the numbering that the user sees. The number cell already holds
        // its dot, as in "1.".
        const QAbstractItemModel* model = dlg.List()->model();
        std::vector<std::string> rows;
        for (int row = 0; row < model->rowCount(); ++row)
            rows.push_back((model->data(model->index(row, 0)).toString() + ' ' +
                            model->data(model->index(row, 1)).toString())
                               .toStdString());
        return rows;
    }
    void Select(const std::vector<int>& rows) {
        // The selection below adds to what is there, so an earlier one has to go first. The rows
        // are places in the shown model: after a filter, row 0 is the first match.
        dlg.List()->clearSelection();
        for (int row : rows)
            dlg.List()->selectionModel()->select(
                dlg.List()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    CMainDlg dlg{nullptr, false};
};

struct FilterCase {
    const char* name;
    QString text;
    std::vector<std::string> shown;
    QString count;
};

class ListFilterRows : public ListFilterTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ListFilterRows, KeepsTheRowsThatContainTheText) {
    const FilterCase& c = GetParam();
    Filter(c.text);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Bar()->CountText(), c.count);
    EXPECT_EQ(dlg.DeviceList().rowCount(), 3);  // the list itself keeps every device
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ListFilterRows,
    ::testing::Values(
        FilterCase{"macFragment", "0:03", {"1. 02:00:00:04:00:03"}, "1 of 3 devices"},
        FilterCase{"ipFragment", ".0.1", {"1. 02:00:00:00:00:01"}, "1 of 3 devices"},
        // The gateway cell counts as well as the address.
        FilterCase{"ipInAnyColumn",
                   "0.0.2",
                   {"1. 02:00:00:00:00:02", "2. 02:00:00:04:00:03"},
                   "2 of 3 devices"},
        FilterCase{"versionAnyCase", "v2", {"1. 02:00:00:00:00:02"}, "1 of 3 devices"},
        FilterCase{"nameAnyCase",
                   "LOBBY",
                   {"1. 02:00:00:00:00:01", "2. 02:00:00:04:00:03"},
                   "2 of 3 devices"},
        FilterCase{"nothingMatches", "zz", {}, "0 of 3 devices"},
        // The row number is a place, not a device's text.
        FilterCase{"notTheNumber", "3.", {}, "0 of 3 devices"},
        FilterCase{"empty",
                   "",
                   {"1. 02:00:00:00:00:01", "2. 02:00:00:00:00:02", "3. 02:00:00:04:00:03"},
                   "3 of 3 devices"}),
    [](const ::testing::TestParamInfo<FilterCase>& row) { return std::string(row.param.name); });

struct SelectionCase {
    const char* name;
    QString text;
    std::vector<int> rows;  // selected among the shown rows
    const char* device;     // MAC of GetSelectedDevice, or null
    bool configure;
    bool transfers;  // the (hidden) transfer buttons' enabled state
};

class ListFilterSelection : public ListFilterTest,
                            public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ListFilterSelection, TheRuleCountsShownRows) {
    const SelectionCase& c = GetParam();
    Filter(c.text);
    Select(c.rows);
    // The shown row has to be mapped back to its device: with "lobby-" row 0 is the third device,
    // while row 0 of the whole list would be lobby.
    const CDeviceInfo* device = dlg.GetSelectedDevice();
    if (c.device == nullptr) {
        EXPECT_EQ(device, nullptr);
    } else {
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetMacText(), c.device);
    }
    EXPECT_EQ(dlg.Item(IDC_CONFIGURE)->isEnabled(), c.configure);
    EXPECT_EQ(dlg.Item(IDC_FIRMWARE)->isEnabled(), c.transfers);
}

// A single shown row gives a device and enables both buttons; two rows or none give a null device
// and disable them.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListFilterSelection,
    ::testing::Values(
        SelectionCase{"firstShownIsThird", "lobby-", {0}, "02:00:00:04:00:03", true, true},
        SelectionCase{"secondShown", "lobby", {1}, "02:00:00:04:00:03", true, true},
        SelectionCase{"bothShown", "lobby", {0, 1}, nullptr, false, false},
        SelectionCase{"noneShown", "lobby", {}, nullptr, false, false}),
    [](const ::testing::TestParamInfo<SelectionCase>& row) { return std::string(row.param.name); });

TEST_F(ListFilterTest, RowHiddenByTheFilterLeavesTheSelection) {
    Select({2});
    // The button has to be enabled first, or finding it disabled after the filter would prove
    // nothing.
    ASSERT_TRUE(dlg.Item(IDC_CONFIGURE)->isEnabled());
    Filter("gate");
    EXPECT_EQ(dlg.GetSelectedDevice(), nullptr);
    EXPECT_FALSE(dlg.Item(IDC_CONFIGURE)->isEnabled());
}

// The view switches between the list and the filter when the text is set or cleared; the
// selected device stays selected where it stays shown.
TEST_F(ListFilterTest, SelectionSurvivesSettingAndClearingTheText) {
    // Row 2 of the whole list is Lobby-2. Under "lobby" the same device is row 1, so the selection
    // has to follow the device and not the row number. Each prefix typed on the way matches it
    // too, so it is never hidden in between.
    Select({2});
    Filter("lobby");
    const CDeviceInfo* device = dlg.GetSelectedDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetMacText(), "02:00:00:04:00:03");
    // One selected row, so the change of rows has not left a second one selected beside it.
    EXPECT_EQ(dlg.List()->selectionModel()->selectedRows().size(), 1);
    Bar()->Close();
    // Closing the bar clears the text and changes the rows again, so the device is asked for anew
    // and not taken from the earlier pointer.
    device = dlg.GetSelectedDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetMacText(), "02:00:00:04:00:03");
    EXPECT_TRUE(dlg.Item(IDC_CONFIGURE)->isEnabled());
    EXPECT_EQ(Bar()->CountText(), "3 of 3 devices");
}

TEST_F(ListFilterTest, SortingAndNumberingFollowTheShownRows) {
    Filter("lobby");
    dlg.OnHeaderItemClick(1, 0);  // Mac Address ascending
    // Ascending and descending swap the MACs while the numbers stay 1 and 2 from the top: a number
    // belongs to the place, not to the device.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1. 02:00:00:00:00:01", "2. 02:00:00:04:00:03"}));
    dlg.OnHeaderItemClick(1, 0);  // descending
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1. 02:00:00:04:00:03", "2. 02:00:00:00:00:01"}));
}

TEST_F(ListFilterTest, RefilledListKeepsTheFilter) {
    Filter("v2");
    ASSERT_EQ(Shown().size(), 1u);
    // What a rescan does to the list: clear it, then add each reply.
    dlg.DeviceList().Clear();
    // An empty list resets both counts, while the text stays in the field and applies to the
    // devices added next.
    EXPECT_EQ(Bar()->CountText(), "0 of 0 devices");
    for (const TestDevice& device : Devices()) dlg.DeviceList().AddDevice(device.Make());
    EXPECT_EQ(Shown(), std::vector<std::string>{"1. 02:00:00:00:00:02"});
    EXPECT_EQ(Bar()->Field()->text(), "v2");
    EXPECT_TRUE(Bar()->isVisible());
    // A new matching device numbers in among the shown rows.
    dlg.DeviceList().AddDevice(
        TestDevice{.ip = Ip(10, 0, 0, 0), .mac = Mac(9), .version = "V2.1"}.Make());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1. 02:00:00:00:00:09", "2. 02:00:00:00:00:02"}));
    EXPECT_EQ(Bar()->CountText(), "2 of 4 devices");
}

TEST_F(ListFilterTest, CopyTakesTheShownRowsAndNumbers) {
    Filter("lobby");
    // A known text goes in first, so that a copy which does nothing leaves one line and fails the
    // count below, whatever the clipboard held before.
    QGuiApplication::clipboard()->setText("before");
    dlg.OnCommand(CMD_COPY);
    const QString text = QGuiApplication::clipboard()->text();
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    // One heading line and the two shown devices; the split has already dropped the empty part
    // after the last line end.
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_TRUE(lines[1].startsWith("1.\t02:00:00:00:00:01\t")) << text.toStdString();
    EXPECT_TRUE(lines[2].startsWith("2.\t02:00:00:04:00:03\t")) << text.toStdString();
}

TEST_F(ListFilterTest, ExportTakesTheShownRows) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("shown.csv").toStdString();
    // The hook holds a reference to the local path, so it is put back right after the export,
    // before any check can end the test.
    const auto previous = CFileDialogProvider::SetHook(
        [&path](QWidget*, const FileDialogRequest&) -> std::optional<std::string> { return path; });
    Filter("lobby-");
    dlg.OnCommand(CMD_EXPORT_LIST);
    CFileDialogProvider::SetHook(previous);
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only the third device is written, without its row number. Time and interface are empty
    // because the device was added directly and not by a scan.
    EXPECT_EQ(text,
              "mac,ip,unconfigured,dhcp_name,netmask,gateway,version,time,status,status_code,"
              "interface,in_subnet,ip_conflict\r\n"
              "02:00:00:04:00:03,10.0.0.3,false,Lobby-2,255.255.255.0,10.0.0.254,V1,,OK,0,,true,"
              "false\r\n");
}

struct EscapeCase {
    const char* name;
    bool inField;  // Escape in the filter field, else in the list
    bool windowEnds;
};

class ListFilterEscape : public ListFilterTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(ListFilterEscape, ClearsTheFieldOrEndsTheWindow) {
    const EscapeCase& c = GetParam();
    Filter("gate");
    // Measured while the bar is open, so that the last check can see the list grow once it closes.
    const int listHeight = dlg.List()->height();
    // The two widgets have different pointer types, so one is cast to the common base for the
    // conditional to compile.
    QWidget* target = c.inField ? static_cast<QWidget*>(Bar()->Field()) : dlg.List();
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(!dlg.isVisible(), c.windowEnds);
    // The remaining checks need an open window, so this case ends with the result code, which is
    // the same as for Cancel.
    if (c.windowEnds) {
        EXPECT_EQ(dlg.result(), CTemplateDialog::kIdCancel);
        return;
    }
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_TRUE(Bar()->Field()->text().isEmpty());
    EXPECT_EQ(Shown().size(), 3u);
    EXPECT_TRUE(dlg.List()->hasFocus());
    EXPECT_GT(dlg.List()->height(), listHeight);  // the list takes the field's room back
}

INSTANTIATE_TEST_SUITE_P(Places, ListFilterEscape,
                         ::testing::Values(EscapeCase{"inTheField", true, false},
                                           EscapeCase{"inTheList", false, true}),
                         [](const ::testing::TestParamInfo<EscapeCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(ListFilterTest, HiddenUntilAskedForThenBelowTheList) {
    ASSERT_NE(Bar(), nullptr);
    EXPECT_FALSE(Bar()->isVisible());
    // The geometry without the bar is the reference: opening it may only take height from the
    // bottom of the list, so corner and width stay as they were.
    const QRect before = dlg.List()->geometry();
    QTest::keyClick(dlg.List(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_TRUE(Bar()->Field()->hasFocus());
    EXPECT_TRUE(Bar()->Field()->isClearButtonEnabled());
    const QRect list = dlg.List()->geometry();
    EXPECT_EQ(list.topLeft(), before.topLeft());
    EXPECT_EQ(list.width(), before.width());
    EXPECT_LT(list.height(), before.height());
    // QRect::bottom() is the last row inside the rectangle, so a bar that touches the list starts
    // one pixel below it.
    EXPECT_GE(Bar()->geometry().top(), list.bottom());
    EXPECT_EQ(Bar()->geometry().left(), list.left());
}

TEST_F(ListFilterTest, EnterInTheFieldGoesToTheList) {
    Filter("gate");
    // In a QDialog, Enter normally presses the default button. The field has to take the key
    // itself, or the window could close; the text stays, as only Escape clears it.
    QTest::keyClick(Bar()->Field(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.List()->hasFocus());
    EXPECT_EQ(Bar()->Field()->text(), "gate");
}

TEST_F(ListFilterTest, MenuEntriesShowTheFieldWithItsKey) {
    // The menu owns its actions, so it has to live as long as entry is used.
    const std::unique_ptr<QMenu> menu =
        dlg.BuildContextMenu(dlg.List()->mapToGlobal(QPoint(20, 40)));
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->data().toInt() == CMD_FILTER) entry = action;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "Filter");
    EXPECT_EQ(entry->shortcut(), QKeySequence(QKeySequence::Find));
    EXPECT_TRUE(dlg.OnCommand(CMD_FILTER));
    EXPECT_TRUE(Bar()->isVisible());
    // The bar is closed again, so that the visible state at the end can only come from the window
    // menu's entry.
    Bar()->Close();
    ASSERT_NE(dlg.WindowMenuButton(), nullptr);
    EXPECT_TRUE(dlg.WindowMenuButton()->menu()->actions().contains(Bar()->Entry()));
    Bar()->Entry()->trigger();
    EXPECT_TRUE(Bar()->isVisible());
}

}  // namespace
