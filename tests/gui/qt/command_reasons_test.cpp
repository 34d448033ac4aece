// A disabled command button says why: its tooltip, and a note in the status line while the
// pointer rests on it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPushButton>

#include "gui/qt/scan_status_line.h"
#include "gui/shared/command_ids.h"
#include "tests/gui/qt/main_dlg_fixture.h"
#include "tests/gui/ui_test_devices.h"

namespace {

class CommandReasonsTest : public MainDlgTest {
protected:
    static void PointAt(QWidget* button) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(button, &enter);
    }
    static void PointAway(QWidget* button) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
    }
    static void SelectOnly(CMainDlg& dlg, int row) {
        dlg.List()->selectionModel()->select(
            dlg.List()->model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

TEST_F(CommandReasonsTest, TooltipAndStatusNoteFollowTheSelection) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    dlg.DeviceList().AddDevice(TestDevice{.ip = Ip(127, 0, 0, 1), .mac = Mac(1)}.Make());
    dlg.show();
    const CScanStatusLine* status = dlg.findChild<CScanStatusLine*>();
    ASSERT_NE(status, nullptr);
    QWidget* configure = dlg.Item(IDC_CONFIGURE);
    QWidget* show = dlg.Item(IDC_SHOW);
    QWidget* firmware = dlg.Item(IDC_FIRMWARE);

    // From the start, before any selection.
    for (int id : {IDC_CONFIGURE, IDC_SHOW, IDC_FIRMWARE, IDC_CFG_DOWNLOAD, IDC_CFG_UPLOAD}) {
        EXPECT_FALSE(dlg.Item(id)->isEnabled()) << id;
        EXPECT_EQ(dlg.Item(id)->toolTip(), "No row selected") << id;
    }
    PointAt(configure);
    EXPECT_TRUE(status->text().endsWith("  |  Configure is off: no row selected"))
        << status->text().toStdString();
    PointAway(configure);
    EXPECT_FALSE(status->text().contains("is off")) << status->text().toStdString();

    // The device at 127.0.0.1 that takes no transfers.
    SelectOnly(dlg, 0);
    EXPECT_TRUE(configure->isEnabled());
    EXPECT_EQ(configure->toolTip(), "");
    EXPECT_EQ(show->toolTip(), "A device at 127.0.0.1 has no web page yet");
    EXPECT_EQ(firmware->toolTip(), "This kind of device takes no transfers");
    PointAt(show);
    EXPECT_TRUE(status->text().endsWith("Show is off: a device at 127.0.0.1 has no web page yet"))
        << status->text().toStdString();
    // The note follows a selection made while the pointer rests on the button.
    dlg.List()->clearSelection();
    EXPECT_TRUE(status->text().endsWith("Show is off: no row selected"))
        << status->text().toStdString();
    PointAway(show);
    PointAt(configure);  // no note on a command that is on
    SelectOnly(dlg, 0);
    EXPECT_FALSE(status->text().contains("is off")) << status->text().toStdString();
}

}  // namespace
