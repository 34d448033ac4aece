// The command buttons follow the selection also where the list changes under it (cleared, a row
// replaced, sorted, a row added after a sort by another column), and the "Wrong Password" box
// shows over a row that exists, never while a change of the list is half done.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui/qt/main_dlg.h"
#include "gui/shared/command_ids.h"
#include "platform/message_box.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Rows in IP order: 0 = 10.0.0.1 (MAC ..:01, "delta"), 1 = 10.0.0.2 (MAC ..:02, "alpha"),
// 2 = 10.0.0.3 (MAC ..:03, "charlie").
void AddThree(CMainDlg& dlg) {
    // The names are chosen so that sorting by them moves every row: alpha, charlie, delta are MACs
    // 2, 3, 1, against 1, 2, 3 by address.
    dlg.DeviceList().AddDevice(
        TestDevice{.ip = Ip(10, 0, 0, 1), .mac = Mac(1), .dhcpName = "delta"}.Make());
    dlg.DeviceList().AddDevice(
        TestDevice{.ip = Ip(10, 0, 0, 2), .mac = Mac(2), .dhcpName = "alpha"}.Make());
    dlg.DeviceList().AddDevice(
        TestDevice{.ip = Ip(10, 0, 0, 3), .mac = Mac(3), .dhcpName = "charlie"}.Make());
}

// Adds to the selection without clearing it, so callers start from a window with nothing selected.
void Select(CMainDlg& dlg, const std::vector<int>& rows) {
    for (int row : rows)
        dlg.List()->selectionModel()->select(
            dlg.List()->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Names the selected devices by MAC instead of by row, as rows move when the list changes. The
// sort makes the result independent of both row order and selection order.
std::vector<std::string> SelectedMacs(CMainDlg& dlg) {
    std::vector<std::string> macs;
    for (const QModelIndex& row : dlg.List()->selectionModel()->selectedRows())
        macs.push_back(dlg.DeviceList().Device(row.row())->GetMacText());
    std::sort(macs.begin(), macs.end());
    return macs;
}

struct ChangeCase {
    const char* name;
    std::vector<int> selected;
    // Runs on a list filled by AddThree, after the rows in selected have been selected.
    std::function<void(CMainDlg&)> change;
    // Must be in ascending order, since SelectedMacs returns its texts sorted.
    std::vector<std::string> selectedAfter;  // MAC texts
};

class ButtonsFollowTheList : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ButtonsFollowTheList, AfterEveryChangeOfTheList) {
    const ChangeCase& c = GetParam();
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    AddThree(dlg);
    Select(dlg, c.selected);
    c.change(dlg);

    EXPECT_EQ(SelectedMacs(dlg), c.selectedAfter);
    const bool one = c.selectedAfter.size() == 1;
    EXPECT_EQ(dlg.Item(IDC_CONFIGURE)->isEnabled(), one);
    EXPECT_EQ(dlg.Item(IDC_SHOW)->isEnabled(), one);
    EXPECT_EQ(dlg.GetSelectedDevice() != nullptr, one);
    if (one) {
        EXPECT_EQ(dlg.GetSelectedDevice()->GetMacText(), c.selectedAfter[0]);
    }
}

const std::string kMac1 = "02:00:00:00:00:01";
const std::string kMac2 = "02:00:00:00:00:02";
const std::string kMac3 = "02:00:00:00:00:03";

INSTANTIATE_TEST_SUITE_P(
    Changes, ButtonsFollowTheList,
    ::testing::Values(
        ChangeCase{"cleared", {1}, [](CMainDlg& d) { d.DeviceList().Clear(); }, {}},
        ChangeCase{"selectedRowReplaced",
                   {1},
                   [](CMainDlg& d) {
                       // MAC 2 is already listed, so this replaces the selected row instead of
                       // adding a fourth. The selection does not pass to the new record, and the
                       // buttons must go off.
                       d.DeviceList().AddDevice(
                           TestDevice{.ip = Ip(10, 0, 0, 9), .mac = Mac(2)}.Make());
                   },
                   {}},
        ChangeCase{"otherRowReplaced",
                   {1},
                   [](CMainDlg& d) {
                       // Replaces row 0 with a record at a higher address, so MAC 2 moves up from
                       // row 1. The selection has to move with the device, not stay on the row
                       // number.
                       d.DeviceList().AddDevice(
                           TestDevice{.ip = Ip(10, 0, 0, 9), .mac = Mac(1)}.Make());
                   },
                   {kMac2}},
        ChangeCase{"oneOfTwoSelectedReplaced",
                   {0, 1},
                   [](CMainDlg& d) {
                       // Two selected rows become one, so the buttons must turn on although the
                       // user selected nothing new.
                       d.DeviceList().AddDevice(
                           TestDevice{.ip = Ip(10, 0, 0, 9), .mac = Mac(2)}.Make());
                   },
                   {kMac1}},
        ChangeCase{"sortedByName", {0}, [](CMainDlg& d) { d.OnHeaderItemClick(3, 0); }, {kMac1}},
        ChangeCase{"rowAddedAfterSortByName",
                   {2},
                   [](CMainDlg& d) {
                       // Row 2, charlie, moves to row 1 by this sort; the device added next
                       // changes the list again, and the selection must still be on MAC 3.
                       d.OnHeaderItemClick(3, 0);
                       d.DeviceList().AddDevice(
                           TestDevice{.ip = Ip(10, 0, 0, 4), .mac = Mac(4)}.Make());
                   },
                   {kMac3}},
        ChangeCase{"rowAddedAfterSortByNameTwoSelected",
                   {0, 2},
                   [](CMainDlg& d) {
                       d.OnHeaderItemClick(3, 0);
                       d.DeviceList().AddDevice(
                           TestDevice{.ip = Ip(9, 0, 0, 1), .mac = Mac(4)}.Make());
                   },
                   {kMac1, kMac3}}),
    [](const ::testing::TestParamInfo<ChangeCase>& row) { return std::string(row.param.name); });

// What the list looks like while the "Wrong Password" box is open.
struct BoxMoment {
    // The start values match no expected result: a row count of -1, or "not seen" where an empty
    // cell is expected, shows that the hook did not fill them in.
    bool changeInProgress = false;
    int rows = -1;
    int rowOfNewRecord = -1;
    QString ipCell = "not seen";
};

struct BoxCase {
    const char* name;
    std::function<void(CMainDlg&)> before;  // list set-up before the refused reply arrives
    // Counts the new record too, which is in the list before the box opens.
    int rowsWhileShown;
    int rowWhileShown;
};

class PasswordBoxOverTheRow : public ::testing::TestWithParam<BoxCase> {};

TEST_P(PasswordBoxOverTheRow, RowExistsWithEmptyCellsAndNoChangeIsHalfDone) {
    const BoxCase& c = GetParam();
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    c.before(dlg);

    CDeviceList& list = dlg.DeviceList();
    // True between the two signals that Qt's model sends around each change. A message box runs
    // its own event loop, in which the view may ask the model for rows; in the middle of a change
    // the two would not agree on them.
    bool inChange = false;
    const auto begin = [&inChange] { inChange = true; };
    const auto end = [&inChange] { inChange = false; };
    QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved, begin);
    QObject::connect(&list, &QAbstractItemModel::rowsRemoved, end);
    QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeInserted, begin);
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, end);
    QObject::connect(&list, &QAbstractItemModel::layoutAboutToBeChanged, begin);
    QObject::connect(&list, &QAbstractItemModel::layoutChanged, end);
    QObject::connect(&list, &QAbstractItemModel::modelAboutToBeReset, begin);
    QObject::connect(&list, &QAbstractItemModel::modelReset, end);

    // The only device in these tests given a status of its own, and the only one expected to bring
    // up the box.
    auto refused = TestDevice{.ip = Ip(10, 0, 0, 5), .mac = Mac(7), .status = "101"}.Make();
    // Taken before the move below. The list then owns the record, and the pointer still tells it
    // from another one with the same MAC.
    const CDeviceInfo* record = refused.get();
    std::vector<BoxMoment> moments;
    // Stands in for the box and notes the state of the list at that moment. It captures locals by
    // reference, so the previous hook is put back before the test ends.
    auto previous = platform::CMessageBox::SetHook([&](const std::string&, platform::MessageIcon) {
        BoxMoment m;
        m.changeInProgress = inChange;
        m.rows = list.rowCount();
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.Device(r) == record) m.rowOfNewRecord = r;
        if (m.rowOfNewRecord >= 0) m.ipCell = list.data(list.index(m.rowOfNewRecord, 2)).toString();
        moments.push_back(m);
    });
    // The box comes up inside this call, so moments is filled when it returns.
    list.AddDevice(std::move(refused));
    platform::CMessageBox::SetHook(previous);

    // Must stop the test on failure, as the lines below read moments[0].
    ASSERT_EQ(moments.size(), 1u);
    EXPECT_FALSE(moments[0].changeInProgress);
    EXPECT_EQ(moments[0].rows, c.rowsWhileShown);
    EXPECT_EQ(moments[0].rowOfNewRecord, c.rowWhileShown);
    // The row is there but its texts are not filled in until the box is closed.
    EXPECT_EQ(moments[0].ipCell, "");
    // Once the box is closed the row has its texts.
    EXPECT_EQ(list.data(list.index(list.Table().RowOf(record), 2)).toString(), "10.0.0.5");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PasswordBoxOverTheRow,
    ::testing::Values(BoxCase{"emptyList", [](CMainDlg&) {}, 1, 0},
                      BoxCase{"replacesItsOwnRow",
                              [](CMainDlg& d) {
                                  AddThree(d);
                                  d.DeviceList().AddDevice(
                                      TestDevice{.ip = Ip(10, 0, 0, 2), .mac = Mac(7)}.Make());
                              },
                              4, 3},
                      BoxCase{"afterSortByName",
                              [](CMainDlg& d) {
                                  AddThree(d);
                                  // Leaves the list sorted by name, yet the new record, which sets
                                  // no name, is expected at row 3, after the three others.
                                  d.OnHeaderItemClick(3, 0);
                              },
                              4, 3}),
    [](const ::testing::TestParamInfo<BoxCase>& row) { return std::string(row.param.name); });

}  // namespace
