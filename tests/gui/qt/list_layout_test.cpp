// The device list's layout from one start to the next: column widths, column order and the last
// sort, in the settings beside the window rectangle; a double-click on a heading's divider fits
// that column.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "discovery/model/device_table.h"
#include "gui/qt/device_list/list_layout_keeper.h"
#include "gui/qt/main_dlg.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Opens main windows one after the other on the same stored settings and checks which column
// widths, column order and sort each one starts with. SetUp points QSettings at a temporary
// folder, so every test begins with nothing stored and leaves the user's own settings alone.
// Start() opens a visible window that reads those settings, and a restart is played by ending one
// window and calling Start() again. The helpers work on the real header, with mouse events for the
// dividers.
class ListLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The path counts only for QSettings objects made afterwards, so it must be set before a
        // test opens a window or a key.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }
    static std::unique_ptr<CMainDlg> Start() {
        auto dlg = std::make_unique<CMainDlg>(nullptr, false);
        // Start() returns a value, so the checks are EXPECT: gtest's ASSERT macros can be used
        // only in functions that return void.
        EXPECT_TRUE(dlg->Create());
        dlg->show();
        // The mouse positions on the header are worked out from its geometry, which is settled
        // once the window is on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }
    static QHeaderView* Header(CMainDlg& dlg) { return dlg.List()->horizontalHeader(); }
    static void AddDevices(CMainDlg& dlg) {
        dlg.DeviceList().AddDevice(
            TestDevice{.ip = Ip(10, 0, 0, 2), .mac = Mac(2), .version = "V1"}.Make());
        dlg.DeviceList().AddDevice(
            TestDevice{.ip = Ip(10, 0, 0, 1), .mac = Mac(1), .version = "V3"}.Make());
    }
    // A drag of a divider as the user does it: press, move, release on the header.
    static void DragDivider(CMainDlg& dlg, int logical, int by) {
        QHeaderView* header = Header(dlg);
        // The last pixel inside the section, where the header takes a press as a grab of the
        // divider instead of a click on the heading. With position 100 and size 80 that is 179.
        const int x = header->sectionViewportPosition(logical) + header->sectionSize(logical) - 1;
        const QPoint from(x, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), from + QPoint(by, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(by, 0));
        // Lets the event loop run, so that work queued by the resize is done before the test reads
        // the width.
        QTest::qWait(20);
    }
    QTemporaryDir m_dir;
};

TEST_F(ListLayoutTest, WidthsOrderAndSortRestoredAfterARestart) {
    int widened = 0;
    {
        auto dlg = Start();
        const int before = Header(*dlg)->sectionSize(CDeviceTable::kColumnDhcpName);
        DragDivider(*dlg, CDeviceTable::kColumnDhcpName, 40);
        // The width is read back, not worked out as before + 40, so the test needs no exact match
        // between mouse travel and growth.
        widened = Header(*dlg)->sectionSize(CDeviceTable::kColumnDhcpName);
        ASSERT_GT(widened, before);
        // moveSection() takes places, not column numbers, hence visualIndex(). Version moves to
        // place 1 and the MAC column slides to place 2, as checked after the restart.
        Header(*dlg)->moveSection(Header(*dlg)->visualIndex(CDeviceTable::kColumnVersion), 1);
        // Emits the header's signal directly, without a mouse event. The first click sorts by the
        // new column, the second turns the direction round.
        Header(*dlg)->sectionClicked(CDeviceTable::kColumnVersion);  // ascending
        Header(*dlg)->sectionClicked(CDeviceTable::kColumnVersion);  // descending
        ASSERT_EQ(dlg->DeviceList().SortColumn(), CDeviceTable::kColumnVersion);
        ASSERT_EQ(dlg->DeviceList().Ascending(), 0);
        dlg->done(CTemplateDialog::kIdCancel);
    }
    // The first window was destroyed at the end of the block above, so this one can get its layout
    // only from the settings.
    auto dlg = Start();
    QHeaderView* header = Header(*dlg);
    EXPECT_EQ(header->sectionSize(CDeviceTable::kColumnDhcpName), widened);
    EXPECT_EQ(header->logicalIndex(1), CDeviceTable::kColumnVersion);
    EXPECT_EQ(header->logicalIndex(2), CDeviceTable::kColumnMac);
    EXPECT_EQ(dlg->DeviceList().SortColumn(), CDeviceTable::kColumnVersion);
    EXPECT_EQ(dlg->DeviceList().Ascending(), 0);
    EXPECT_EQ(header->sortIndicatorSection(), CDeviceTable::kColumnVersion);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // The first scan empties the list (widths back to the initial ones), fills it in IP order
    // and ends; the stored widths and sort come back.
    dlg->DeviceList().ScanStarted();
    dlg->DeviceList().Clear();
    AddDevices(*dlg);
    // While the scan fills the list the order is by IP; the stored sort must not return before
    // ScanEnded().
    EXPECT_EQ(dlg->DeviceList().SortColumn(), CDeviceTable::kColumnIp);
    dlg->DeviceList().ScanEnded();
    QTest::qWait(20);
    EXPECT_EQ(header->sectionSize(CDeviceTable::kColumnDhcpName), widened);
    EXPECT_EQ(dlg->DeviceList().SortColumn(), CDeviceTable::kColumnVersion);
    EXPECT_EQ(dlg->DeviceList().Ascending(), 0);
    EXPECT_EQ(dlg->DeviceList().Device(0)->GetVersion(), "V3");
}

TEST_F(ListLayoutTest, NothingStoredKeepsTheDescribedColumns) {
    auto dlg = Start();
    QHeaderView* header = Header(*dlg);
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
        EXPECT_EQ(header->logicalIndex(column), column);
        // The sorted column grows to show its heading beside the indicator.
        if (column != CDeviceTable::kColumnIp) {
            EXPECT_EQ(header->sectionSize(column), CDeviceTable::InitialWidth(column)) << column;
        }
    }
    EXPECT_EQ(dlg->DeviceList().SortColumn(), CDeviceTable::kColumnIp);
    EXPECT_EQ(dlg->DeviceList().Ascending(), 1);
}

TEST_F(ListLayoutTest, UnusableStoredValuesAreIgnored) {
    QSettings key("Quorvelin", "Kndrl");
    key.setValue("ListColumnWidths", "1,2,3");           // too few
    // Eight entries, so the length alone doesn't rule it out, but 6 appears twice and 7 is
    // missing: applying it would leave one column without a place.
    key.setValue("ListColumnOrder", "0,1,2,3,4,5,6,6");  // a column twice
    key.setValue("ListSortColumn", "12");                // no such column
    // Writes the values out before the window opens its own QSettings.
    key.sync();
    auto dlg = Start();
    QHeaderView* header = Header(*dlg);
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
        EXPECT_EQ(header->logicalIndex(column), column);
        // The sorted column grows to show its heading beside the indicator.
        if (column != CDeviceTable::kColumnIp) {
            EXPECT_EQ(header->sectionSize(column), CDeviceTable::InitialWidth(column)) << column;
        }
    }
    EXPECT_EQ(dlg->DeviceList().SortColumn(), CDeviceTable::kColumnIp);
}

TEST_F(ListLayoutTest, DoubleClickOnADividerFitsTheColumnAndIsStored) {
    auto dlg = Start();
    dlg->DeviceList().AddDevice(TestDevice{
        .ip = Ip(10, 0, 0, 1), .mac = Mac(1), .dhcpName = "a-rather-long-dhcp-name-for-this-column"}
                                    .Make());
    QHeaderView* header = Header(*dlg);
    const int column = CDeviceTable::kColumnDhcpName;
    // Narrowed far below the text first, so that the fit has to widen the column.
    header->resizeSection(column, 20);
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QTest::qWait(20);
    const int fitted = header->sectionSize(column);
    EXPECT_GT(fitted, 20);
    // The fitted width has room for the heading too, not just for the longest cell.
    EXPECT_GE(fitted, header->sectionSizeHint(column));
    // Read while the window is still open, so the width must be stored at the double-click and not
    // only when the window ends.
    const std::vector<int> stored = CListLayoutKeeper::ParseList(
        QSettings("Quorvelin", "Kndrl").value("ListColumnWidths").toString(),
        CDeviceTable::kColumnCount);
    // Checked before the index below, which would otherwise reach past the end of a shorter list.
    ASSERT_EQ(stored.size(), size_t(CDeviceTable::kColumnCount));
    EXPECT_EQ(stored[size_t(column)], fitted);
}

}  // namespace
