// The shown transfer buttons stand in the button column, inside the window and clear of every
// other control at any size, and follow a selection made with the mouse at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gui/qt/scan_status_line.h"
#include "gui/qt/transfer_buttons.h"
#include "gui/shared/command_ids.h"
#include "tests/gui/qt/main_dlg_fixture.h"
#include "tests/gui/ui_test_devices.h"

namespace {

class TransferColumnTest : public MainDlgTest {
protected:
    static void ShowTransferButtons(CMainDlg& dlg) {
        ASSERT_NE(dlg.TransferButtons(), nullptr);
        dlg.TransferButtons()->Entry()->trigger();  // as chosen from the window menu
        ASSERT_TRUE(dlg.TransferButtons()->IsOn());
    }
    // Every control of the window that the layout places, by name.
    static std::vector<std::pair<const char*, QWidget*>> Controls(CMainDlg& dlg) {
        return {{"list", dlg.List()},
                {"status line", dlg.findChild<CScanStatusLine*>()},
                {"Rescan", dlg.Item(IDC_RESCAN)},
                {"Configure", dlg.Item(IDC_CONFIGURE)},
                {"Show", dlg.Item(IDC_SHOW)},
                {"Exit", dlg.Item(IDC_EXIT)},
                {"Firmware", dlg.Item(IDC_FIRMWARE)},
                {"Cfg Download", dlg.Item(IDC_CFG_DOWNLOAD)},
                {"Cfg Upload", dlg.Item(IDC_CFG_UPLOAD)}};
    }
};

TEST_F(TransferColumnTest, ShownButtonsNeverOverlapOrLeaveTheWindow) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ShowTransferButtons(dlg);
    const QSize initial = dlg.size();
    // The size it opens with, the least it can take (asked smaller), a laptop's and a big one.
    for (const QSize asked :
         {initial, QSize(100, 100), QSize(400, 350), QSize(1280, 800), QSize(1920, 1200)}) {
        dlg.resize(asked);
        QTest::qWait(20);
        const QRect window = dlg.rect();
        const auto controls = Controls(dlg);
        for (size_t i = 0; i < controls.size(); ++i) {
            const auto& [name, widget] = controls[i];
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_TRUE(widget->isVisible()) << name;
            EXPECT_TRUE(window.contains(widget->geometry()))
                << name << " in " << window.width() << "x" << window.height();
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(widget->geometry().intersects(controls[j].second->geometry()))
                    << name << " and " << controls[j].first << " at " << window.width() << "x"
                    << window.height();
        }
        // In the column under Exit, in reading order.
        const QRect exit = dlg.Item(IDC_EXIT)->geometry();
        int below = exit.bottom();
        for (int id : {IDC_FIRMWARE, IDC_CFG_DOWNLOAD, IDC_CFG_UPLOAD}) {
            const QRect r = dlg.Item(id)->geometry();
            EXPECT_EQ(r.x(), exit.x()) << id;
            EXPECT_GT(r.y(), below) << id;
            below = r.bottom();
        }
    }
    // Hidden again, the three go back to their described places and the window its least size.
    dlg.TransferButtons()->Entry()->trigger();
    dlg.resize(QSize(800, 600));
    QTest::qWait(20);
    EXPECT_TRUE(dlg.Item(IDC_FIRMWARE)->isHidden());
    EXPECT_EQ(dlg.Item(IDC_FIRMWARE)->geometry(), QRect(800 - 88, 564, 75, 25));
    EXPECT_EQ(dlg.Item(IDC_CFG_UPLOAD)->geometry(), QRect(800 - 88, 452, 75, 25));
    EXPECT_EQ(dlg.minimumHeight(), 350 - (dlg.frameGeometry().height() - dlg.height()));
}

TEST_F(TransferColumnTest, ClickedRowEnablesTheButtonsAtOnce) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(10, 0, 0, 1), .mac = Mac(1)}.Make());
    dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(10, 0, 0, 2), .mac = Mac(2, 0x04)}.Make());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ShowTransferButtons(dlg);
    QTableView* list = dlg.List();
    const auto rowOf = [&](uint32_t ip) {
        for (int row = 0; row < dlg.DeviceList().rowCount(); ++row)
            if (dlg.DeviceList().Device(row)->GetIp() == ip) return row;
        return -1;
    };
    struct Case {
        uint32_t ip;
        bool transfers;
    };
    for (const Case c :
         {Case{Ip(10, 0, 0, 2), true}, Case{Ip(10, 0, 0, 1), false}, Case{Ip(10, 0, 0, 2), true}}) {
        const int row = rowOf(c.ip);
        ASSERT_GE(row, 0);
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // No further event is handled before the check: the one click is enough.
        for (int id : {IDC_FIRMWARE, IDC_CFG_DOWNLOAD, IDC_CFG_UPLOAD})
            EXPECT_EQ(dlg.Item(id)->isEnabled(), c.transfers) << id << " row " << row;
        EXPECT_TRUE(dlg.Item(IDC_CONFIGURE)->isEnabled());
    }
}

}  // namespace
