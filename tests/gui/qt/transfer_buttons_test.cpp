// "Show Transfer Buttons": off unless chosen, remembered across starts, and while on the three
// transfer buttons show and the context menu offers their commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "gui/qt/main_dlg.h"
#include "gui/qt/transfer_buttons.h"
#include "gui/shared/command_ids.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Gives each test its own empty settings store, plus helpers that read the state of the buttons
// and the texts of the context menu from a window.
class TransferButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Must come before the first QSettings object or window of the test, since a path set
        // later does not reach objects that already exist. It keeps the tests away from the
        // settings of the user who runs them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    }
    // Makes a new object per call. It is destroyed at the end of the calling statement, which
    // writes pending changes out before a window is built to read them.
    static QSettings Key() { return QSettings("Quorvelin", "Kndrl"); }
    static std::vector<QString> MenuTexts(CMainDlg& dlg) {
        // The menu owns its actions, so their texts are copied while it is alive; separators are
        // written as "-" to make the order comparable.
        const std::unique_ptr<QMenu> menu =
            dlg.BuildContextMenu(dlg.List()->mapToGlobal(QPoint(20, 40)));
        std::vector<QString> texts;
        for (const QAction* action : menu->actions())
            texts.push_back(action->isSeparator() ? QString("-") : action->text());
        return texts;
    }
    static bool ButtonsShown(CMainDlg& dlg) {
        // Works on windows that were not shown, because isHidden() reports the button's own flag.
        // The firmware button speaks for all three once the other two are found to agree with it.
        const bool firmware = !dlg.Item(IDC_FIRMWARE)->isHidden();
        EXPECT_EQ(!dlg.Item(IDC_CFG_DOWNLOAD)->isHidden(), firmware);
        EXPECT_EQ(!dlg.Item(IDC_CFG_UPLOAD)->isHidden(), firmware);
        return firmware;
    }
    QTemporaryDir dir;
};

// Nine entries with the transfer commands off. The tests below append to this list or count from
// its length.
const std::vector<QString> kDescribedMenu = {"Rescan",       "Show in Browser",     "-",
                                             "Configure...", "Assign Addresses...", "-",
                                             "Copy",         "Export List...",      "Filter"};

struct StoredCase {
    const char* name;
    const char* stored;  // nullptr: nothing stored
    bool on;
};

class TransferButtonsStored : public TransferButtonsTest,
                              public ::testing::WithParamInterface<StoredCase> {};

TEST_P(TransferButtonsStored, StartsAsStored) {
    // Stored before the window is built, since the test looks at the state the window starts with.
    // With nullptr the key stays absent, which checks the default.
    if (GetParam().stored != nullptr) Key().setValue("ShowTransferButtons", GetParam().stored);
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    ASSERT_NE(dlg.TransferButtons(), nullptr);
    EXPECT_EQ(dlg.TransferButtons()->Entry()->isChecked(), GetParam().on);
    EXPECT_EQ(ButtonsShown(dlg), GetParam().on);
    // Works on a copy: when the setting is on, a separator and three commands follow the nine
    // entries, and nothing before them may move.
    std::vector<QString> menu = kDescribedMenu;
    if (GetParam().on)
        menu.insert(menu.end(), {"-", "Firmware Upload...", "Configuration Download...",
                                 "Configuration Upload (sends nothing)..."});
    EXPECT_EQ(MenuTexts(dlg), menu);
    // The entry sits in the window menu, above the About entry.
    EXPECT_TRUE(dlg.WindowMenuButton()->menu()->actions().contains(dlg.TransferButtons()->Entry()));
}

INSTANTIATE_TEST_SUITE_P(Settings, TransferButtonsStored,
                         ::testing::Values(StoredCase{"nothingStored", nullptr, false},
                                           StoredCase{"off", "0", false},
                                           StoredCase{"on", "1", true}),
                         [](const ::testing::TestParamInfo<StoredCase>& row) {
                             return std::string(row.param.name);
                         });

// Runs three windows one after the other, each destroyed or left alone before the next is checked:
// off to on, on to off, then off again.
TEST_F(TransferButtonsTest, ChoiceIsRememberedForTheNextStart) {
    {
        CMainDlg dlg(nullptr, false);
        ASSERT_TRUE(dlg.Create());
        dlg.TransferButtons()->Entry()->trigger();  // as chosen from the menu
        EXPECT_TRUE(ButtonsShown(dlg));
        // The choice is stored at the moment it is made, while the window is still open, and not
        // just when it closes.
        EXPECT_EQ(Key().value("ShowTransferButtons").toString(), "1");
    }
    {
        // The first window is gone by now, so the buttons can be on only because the stored value
        // was read.
        CMainDlg dlg(nullptr, false);
        ASSERT_TRUE(dlg.Create());
        EXPECT_TRUE(ButtonsShown(dlg));
        dlg.TransferButtons()->Entry()->trigger();
        EXPECT_FALSE(ButtonsShown(dlg));
    }
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(ButtonsShown(dlg));
    EXPECT_EQ(MenuTexts(dlg), kDescribedMenu);
}

TEST_F(TransferButtonsTest, MenuEntriesFollowTheButtonsSelectionRule) {
    Key().setValue("ShowTransferButtons", "1");
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    // The two devices differ in the fourth MAC byte: the one with 0x04 there allows transfers, the
    // other does not.
    dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(10, 0, 0, 1), .mac = Mac(1)}.Make());
    dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(10, 0, 0, 2), .mac = Mac(2, 0x04)}.Make());
    struct Case {
        int row;
        bool enabled;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        // ClearAndSelect drops the row of the previous case, so exactly one device is selected
        // whenever the menu is built.
        dlg.List()->selectionModel()->select(
            dlg.List()->model()->index(c.row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Built again for each case, after the selection has changed, so that its entries are
        // judged against the row selected now.
        const std::unique_ptr<QMenu> menu =
            dlg.BuildContextMenu(dlg.List()->mapToGlobal(QPoint(20, 40)));
        const QList<QAction*> actions = menu->actions();
        // Nine entries, one separator and three commands. Index 9 is the separator, so the
        // commands stand at 10, 11 and 12; the fatal check keeps those accesses in range.
        ASSERT_EQ(actions.size(), 13);
        const int commands[] = {CMD_UPDATE_FIRMWARE, CMD_CONFIG_DOWNLOAD, CMD_CONFIG_UPLOAD};
        for (int i = 0; i < 3; ++i) {
            // The entry is identified by the command value it carries, which does not depend on
            // its wording.
            EXPECT_EQ(actions[10 + i]->data().toInt(), commands[i]);
            EXPECT_EQ(actions[10 + i]->isEnabled(), c.enabled) << c.row << " " << i;
        }
    }
}

}  // namespace
