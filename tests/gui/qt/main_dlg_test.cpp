/*
 * Checks the main window without a scan: its texts and button states, the context menu, sorting by
 * header, the layout, the About entry and the ways to end it. The tests create a CMainDlg, add
 * devices straight to its list, select rows and read the state of the controls. Create has to come
 * first, as it builds the controls that Item and List return. Commands are mostly given by direct
 * calls such as OnCommand, OnSysCommand and BuildContextMenu, so no menu has to be opened on the
 * screen.
 */
#include "gui/qt/main_dlg.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <map>

#include "gui/qt/dialogs/resources.h"
#include "gui/shared/command_ids.h"
#include "tests/gui/qt/main_dlg_fixture.h"
#include "tests/gui/ui_test_devices.h"

namespace {

TEST_F(MainDlgTest, InitialTextsStatesAndPictures) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.windowTitle(), "Quorvelin Kandrel 2.0");
    const std::map<int, QString> texts = {{IDC_RESCAN, "Rescan"},
                                          {IDC_CONFIGURE, "Configure..."},
                                          {IDC_SHOW, "Show"},
                                          {IDC_EXIT, "Exit"},
                                          {IDC_FIRMWARE, "Firmware"},
                                          {IDC_CFG_DOWNLOAD, "Cfg Download"},
                                          {IDC_CFG_UPLOAD, "Cfg Upload"}};
    for (const auto& [id, text] : texts) EXPECT_EQ(dlg.ItemAs<QPushButton>(id)->text(), text);
    // Nothing is selected yet, so every command that needs a device is off; only Rescan and Exit
    // are left out of this list.
    for (int id : {IDC_CONFIGURE, IDC_SHOW, IDC_FIRMWARE, IDC_CFG_DOWNLOAD, IDC_CFG_UPLOAD})
        EXPECT_FALSE(dlg.Item(id)->isEnabled()) << id;
    for (int id : {IDC_EXIT, IDC_RESCAN, IDC_CONFIGURE, IDC_SHOW})
        EXPECT_FALSE(dlg.Item(id)->isHidden()) << id;
    // The three transfer buttons exist but stay hidden, so their enabled state can be tested only
    // through Item.
    for (int id : {IDC_FIRMWARE, IDC_CFG_DOWNLOAD, IDC_CFG_UPLOAD})
        EXPECT_TRUE(dlg.Item(id)->isHidden()) << id;
    EXPECT_FALSE(dlg.windowIcon().isNull());
    // The banner is looked for by place and size among all labels. Its height of 85 ends just
    // above the list, which LayoutControls puts at y = 87.
    bool banner = false;
    for (const QLabel* label : dlg.findChildren<QLabel*>())
        banner = banner || (label->pos() == QPoint(0, 0) && label->size() == QSize(2000, 85));
    EXPECT_TRUE(banner);
    EXPECT_EQ(dlg.minimumSize(), QSize(400, 350));
}

TEST_F(MainDlgTest, SelectionRuleEnablesTheCommands) {
    struct Case {
        const char* name;
        std::vector<int> rows;
        // The expected state of all three transfer buttons, which need a single row whose fourth
        // MAC byte is 0x04. In "two" row 2 has that byte, but with two rows selected they stay
        // off.
        bool show, configure, transfers;
    };
    // Rows in IP order: 0 = 0.0.0.0 (shown as "<UNCONFIGURED>" too, but only 127.0.0.1 hides
    // Show), 1 = 10.0.0.1, 2 = 10.0.0.2 (fourth MAC byte 0x04), 3 = 127.0.0.1, 4 = 127.0.0.1
    // with fourth MAC byte 0x04 (listed after 3, same address).
    const Case cases[] = {
        {"none", {}, false, false, false},     {"zero address", {0}, true, true, false},
        {"one", {1}, true, true, false},       {"fourth byte 0x04", {2}, true, true, true},
        {"loopback", {3}, false, true, false}, {"loopback with 0x04", {4}, false, true, true},
        {"two", {1, 2}, false, false, false},
    };
    for (const Case& c : cases) {
        // A new window for each case, so no selection is carried over.
        CMainDlg dlg(nullptr, false);
        ASSERT_TRUE(dlg.Create());
        dlg.DeviceList().AddDevice(TestDevice{.ip = 0, .mac = Mac(5)}.Make());
        dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(10, 0, 0, 1), .mac = Mac(1)}.Make());
        dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(10, 0, 0, 2), .mac = Mac(2, 0x04)}.Make());
        dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(127, 0, 0, 1), .mac = Mac(3)}.Make());
        // Has the same address as the device before it, so the two cases differ only in the MAC
        // and show that the rules for Show and for the transfers do not depend on each other.
        dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(127, 0, 0, 1), .mac = Mac(4, 0x04)}.Make());
        Select(dlg, c.rows);
        EXPECT_EQ(dlg.Item(IDC_SHOW)->isEnabled(), c.show) << c.name;
        EXPECT_EQ(dlg.Item(IDC_CONFIGURE)->isEnabled(), c.configure) << c.name;
        for (int id : {IDC_FIRMWARE, IDC_CFG_DOWNLOAD, IDC_CFG_UPLOAD}) {
            EXPECT_EQ(dlg.Item(id)->isEnabled(), c.transfers) << c.name << " " << id;
            EXPECT_TRUE(dlg.Item(id)->isHidden()) << c.name;
        }
        // Null for no row and for several alike; callers get a device only when exactly one is
        // selected.
        EXPECT_EQ(dlg.GetSelectedDevice() != nullptr, c.rows.size() == 1) << c.name;
        if (c.rows.size() == 1) {
            EXPECT_EQ(dlg.GetSelectedDevice(), dlg.DeviceList().Device(c.rows[0])) << c.name;
        }
    }
}

TEST_F(MainDlgTest, ContextMenuEntriesAndGraying) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(10, 0, 0, 1), .mac = Mac(1)}.Make());
    dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(127, 0, 0, 1), .mac = Mac(2)}.Make());
    // The point must lie in the list, because BuildContextMenu returns null for any point outside
    // it.
    const QPoint inside = dlg.List()->mapToGlobal(QPoint(20, 40));
    struct Case {
        std::vector<int> rows;
        bool commandsEnabled;
    };
    for (const Case& c : {Case{{}, false}, Case{{1}, true}, Case{{0, 1}, false}}) {
        // The same window serves all three cases, so the rows of the case before have to go first.
        dlg.List()->clearSelection();
        Select(dlg, c.rows);
        // The menu belongs to the caller and is built anew each time, so its grayed entries match
        // the selection at this moment.
        const std::unique_ptr<QMenu> menu = dlg.BuildContextMenu(inside);
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        // The described four, "Assign Addresses...", then a separator, "Copy", "Export
        // List..." and "Filter".
        ASSERT_EQ(actions.size(), 9);
        EXPECT_EQ(actions[0]->text(), "Rescan");
        // Each entry carries its command number as data, which ties the visible text to the
        // command it stands for.
        EXPECT_EQ(actions[0]->data().toInt(), CMD_RESCAN);
        EXPECT_TRUE(actions[0]->isEnabled());
        EXPECT_EQ(actions[1]->text(), "Show in Browser");
        EXPECT_EQ(actions[1]->data().toInt(), CMD_SHOW_IN_BROWSER);
        EXPECT_TRUE(actions[2]->isSeparator());
        EXPECT_EQ(actions[3]->text(), "Configure...");
        EXPECT_EQ(actions[3]->data().toInt(), CMD_CONFIGURE);
        // Whatever the selection: the dialog's checklist chooses the devices.
        EXPECT_EQ(actions[4]->text(), "Assign Addresses...");
        EXPECT_EQ(actions[4]->data().toInt(), CMD_ASSIGN_ADDRESSES);
        EXPECT_TRUE(actions[4]->isEnabled());
        EXPECT_TRUE(actions[5]->isSeparator());
        EXPECT_EQ(actions[6]->text(), "Copy");
        EXPECT_EQ(actions[6]->data().toInt(), CMD_COPY);
        // Copy and Export stay on without a selection.
        EXPECT_TRUE(actions[6]->isEnabled());
        EXPECT_EQ(actions[7]->text(), "Export List...");
        EXPECT_EQ(actions[7]->data().toInt(), CMD_EXPORT_LIST);
        EXPECT_TRUE(actions[7]->isEnabled());
        EXPECT_EQ(actions[8]->text(), "Filter");
        EXPECT_EQ(actions[8]->data().toInt(), CMD_FILTER);
        EXPECT_EQ(actions[8]->shortcut(), QKeySequence(QKeySequence::Find));
        EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::Key_F5));
        EXPECT_EQ(actions[6]->shortcut(), QKeySequence(QKeySequence::Copy));
        // Not grayed for 127.0.0.1, unlike the Show button.
        EXPECT_EQ(actions[1]->isEnabled(), c.commandsEnabled) << c.rows.size();
        EXPECT_EQ(actions[3]->isEnabled(), c.commandsEnabled) << c.rows.size();
    }
}

TEST_F(MainDlgTest, ContextMenuPlaceFromKeyboardAndNothingOutsideTheList) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    const QPoint corner = dlg.List()->mapToGlobal(QPoint(0, 0));
    // One coordinate of -1 is enough to mean the keyboard; the other is then ignored, as (-1, 500)
    // and (500, -1) show.
    for (const QPoint keyboard : {QPoint(-1, -1), QPoint(-1, 500), QPoint(500, -1)}) {
        const auto menu = dlg.BuildContextMenu(keyboard);
        ASSERT_NE(menu, nullptr);
        // The menu keeps its place in this property, so it can be checked without opening it: 10
        // right and 30 down from the list's corner.
        EXPECT_EQ(menu->property("kandrelPoint").toPoint(), corner + QPoint(10, 30));
    }
    const QPoint onExit = dlg.Item(IDC_EXIT)->mapToGlobal(QPoint(5, 5));
    const QPoint onBanner = dlg.mapToGlobal(QPoint(10, 10));
    EXPECT_EQ(dlg.BuildContextMenu(onExit), nullptr);
    EXPECT_EQ(dlg.BuildContextMenu(onBanner), nullptr);
}

TEST_F(MainDlgTest, HeaderClickSortsWithTheLeftButtonOnly) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    QHeaderView* header = dlg.List()->horizontalHeader();
    // Five pixels into column 3, the Dhcp Name, at half the header's height.
    const QPoint onDhcp(header->sectionViewportPosition(3) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, onDhcp);
    // The order the list starts with, by column 2 (the address) and ascending, is left as it was
    // by the right button.
    EXPECT_EQ(dlg.DeviceList().SortColumn(), 2);
    EXPECT_EQ(dlg.DeviceList().Ascending(), 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onDhcp);
    EXPECT_EQ(dlg.DeviceList().SortColumn(), 3);
    // The second argument is the mouse button, 0 for the left one. The unchanged direction also
    // shows that the first click on a new column sorted it ascending.
    dlg.OnHeaderItemClick(3, 1);  // any other button: nothing
    EXPECT_EQ(dlg.DeviceList().Ascending(), 1);
    // A second left click on the sorted column turns the direction round.
    dlg.OnHeaderItemClick(3, 0);
    EXPECT_EQ(dlg.DeviceList().Ascending(), 0);
}

TEST_F(MainDlgTest, LayoutTableForTwoClientSizes) {
    for (const QSize client : {QSize(800, 600), QSize(640, 420)}) {
        CMainDlg dlg(nullptr, false);
        ASSERT_TRUE(dlg.Create());
        dlg.resize(client);
        // Called directly because Qt sends a hidden widget its resize event only when it is shown.
        dlg.LayoutControls();
        const int w = client.width();
        const int h = client.height();
        // For 800 by 600 the buttons start at 712 and end at 787, and the list covers 4 to 694
        // across and 87 to 576 down.
        const int x = w - 88;
        EXPECT_EQ(dlg.List()->geometry(), QRect(4, 87, w - 110, h - 111));
        // Only Cfg Download follows the height: 555 for 600, 375 for 420. The others have a fixed
        // y, so at 420 the hidden Cfg Upload and Firmware lie below the client area.
        const std::map<int, int> rows = {
            {IDC_RESCAN, 97},      {IDC_CONFIGURE, 132}, {IDC_SHOW, 167},           {IDC_EXIT, 202},
            {IDC_CFG_UPLOAD, 452}, {IDC_FIRMWARE, 564},  {IDC_CFG_DOWNLOAD, h - 45}};
        for (const auto& [id, y] : rows)
            EXPECT_EQ(dlg.Item(id)->geometry(), QRect(x, y, 75, 25)) << id << " at " << w;
    }
}

// Counts the About boxes instead of showing them.
class CountingMainDlg : public CMainDlg {
public:
    CountingMainDlg() : CMainDlg(nullptr, false) {}
    int aboutBoxes = 0;

protected:
    // Replaces a box that would wait for a user and hold up the test.
    void RunAboutBox() override { ++aboutBoxes; }
};

TEST_F(MainDlgTest, SystemCommandsFrom0x10To0x1FOpenTheAboutBox) {
    CountingMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    for (int command = 0x10; command <= 0x1F; ++command) EXPECT_TRUE(dlg.OnSysCommand(command));
    // 0x0F and 0x20 are the neighbours of the range, so a bound that is off by one fails here or
    // in the count of 16.
    for (int command : {0x0F, 0x20, 0xF060}) EXPECT_FALSE(dlg.OnSysCommand(command));
    EXPECT_EQ(dlg.aboutBoxes, 16);
    // The entry of the window menu leads there too.
    ASSERT_NE(dlg.WindowMenuButton(), nullptr);
    const QList<QAction*> actions = dlg.WindowMenuButton()->menu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    // The About entry is expected last in the window menu.
    EXPECT_EQ(actions.back()->text(), QString::fromUtf8("Inf&o über Kandrel"));
    actions.back()->trigger();
    // The 16 direct commands and this one click.
    EXPECT_EQ(dlg.aboutBoxes, 17);
}

TEST_F(MainDlgTest, EmptyAboutStringGivesNoEntry) {
    // Has to be set before Create, which reads the text while it builds the window. It is cleared
    // right after, so that later windows get the real one.
    CResources::OverrideString(IDS_ABOUT_ENTRY, "");
    CountingMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    CResources::ClearStringOverrides();
    // Without the About entry there is no menu button at all, not one with an empty menu.
    EXPECT_EQ(dlg.WindowMenuButton(), nullptr);
}

TEST_F(MainDlgTest, ExitEscapeEnterAndCloseEndTheWindow) {
    enum How { kExit, kEscape, kEnterInList, kCloseBox };
    for (How how : {kExit, kEscape, kEnterInList, kCloseBox}) {
        CMainDlg dlg(nullptr, false);
        ASSERT_TRUE(dlg.Create());
        dlg.setModal(true);
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));  // focus moves only in an active window
        switch (how) {
            case kExit:
                dlg.ItemAs<QPushButton>(IDC_EXIT)->click();
                break;
            case kEscape:
                QTest::keyClick(&dlg, Qt::Key_Escape);
                break;
            case kEnterInList:
                dlg.List()->setFocus();
                // No row is selected, so Enter ends the window instead of opening a device.
                QTest::keyClick(dlg.List(), Qt::Key_Return);
                break;
            case kCloseBox:
                dlg.close();
                break;
        }
        EXPECT_FALSE(dlg.isVisible()) << how;
        // Only Enter ends with OK; Exit, Escape and the close box all give Cancel.
        EXPECT_EQ(dlg.result(),
                  how == kEnterInList ? CTemplateDialog::kIdOk : CTemplateDialog::kIdCancel)
            << how;
        // The sink is detached: a late call from a scan is dropped.
        EXPECT_FALSE(dlg.DeviceListSink()->AddDevice(TestDevice{}.Make())) << how;
        // The refused call must not have put the device into the list either.
        EXPECT_EQ(dlg.DeviceList().rowCount(), 0) << how;
    }
}

TEST_F(MainDlgTest, CommandValuesAreComparedWhole) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    // Low 16 bits of CMD_RESCAN alone are no command of this window.
    EXPECT_FALSE(dlg.OnCommand(CMD_RESCAN & 0xFFFF));
    // A number just past a known command must be refused too, not taken for its neighbour.
    EXPECT_FALSE(dlg.OnCommand(CMD_UPDATE_FIRMWARE + 1));
}

}  // namespace
