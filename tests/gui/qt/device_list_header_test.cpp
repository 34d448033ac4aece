// The device list's headings: plain and whole whatever is selected, and the sort indicator on
// the column last sorted, with its direction.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "gui/qt/main_dlg.h"
#include "tests/gui/ui_test_devices.h"
#include "tests/support/reply_builder.h"

namespace {

// The device with the higher address goes in first, so the list has to reorder the rows itself. In
// IP order the names read "a", "b", so a sort by name leaves these two rows where they are, while
// the MACs run the other way.
void AddDevices(CMainDlg& dlg) {
    dlg.DeviceList().AddDevice(
        TestDevice{.ip = Ip(10, 0, 0, 2), .mac = Mac(1), .dhcpName = "b"}.Make());
    dlg.DeviceList().AddDevice(
        TestDevice{.ip = Ip(10, 0, 0, 1), .mac = Mac(2), .dhcpName = "a"}.Make());
}

// One row of the table below: `steps` runs on a dialog that already lists the two devices, and
// `section` and `order` are what the header must show afterwards.
struct IndicatorCase {
    const char* name;
    std::function<void(CMainDlg&)> steps;
    int section;
    Qt::SortOrder order;
};

class SortIndicator : public ::testing::TestWithParam<IndicatorCase> {};

// The expectation is read from the view's own header and not from the list's sort state, so a sort
// that forgets to update the header fails here.
TEST_P(SortIndicator, MarksTheColumnLastSortedWithItsDirection) {
    const IndicatorCase& c = GetParam();
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    AddDevices(dlg);
    c.steps(dlg);
    const QHeaderView* header = dlg.List()->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), c.section);
    EXPECT_EQ(header->sortIndicatorOrder(), c.order);
}

// Without clicks the indicator stands on column 2, ascending. A click on that same column flips
// the direction, so one click on 2 gives descending, while a click on another column starts
// ascending. The second argument of OnHeaderItemClick decides whether it sorts: 0 does, 1 leaves
// the indicator as it was.
INSTANTIATE_TEST_SUITE_P(
    Steps, SortIndicator,
    ::testing::Values(
        IndicatorCase{"listedInIpOrder", [](CMainDlg&) {}, 2, Qt::AscendingOrder},
        IndicatorCase{"ipClickedOnce", [](CMainDlg& d) { d.OnHeaderItemClick(2, 0); }, 2,
                      Qt::DescendingOrder},
        IndicatorCase{"nameClickedOnce", [](CMainDlg& d) { d.OnHeaderItemClick(3, 0); }, 3,
                      Qt::AscendingOrder},
        IndicatorCase{"nameClickedTwice",
                      [](CMainDlg& d) {
                          // The first click moves the sort from column 2 to 3, ascending; the
                          // second finds 3 already sorted and flips it to descending.
                          d.OnHeaderItemClick(3, 0);
                          d.OnHeaderItemClick(3, 0);
                      },
                      3, Qt::DescendingOrder},
        IndicatorCase{"numberClicked", [](CMainDlg& d) { d.OnHeaderItemClick(0, 0); }, 0,
                      Qt::AscendingOrder},
        IndicatorCase{"rightButtonSortsNothing", [](CMainDlg& d) { d.OnHeaderItemClick(3, 1); }, 2,
                      Qt::AscendingOrder},
        IndicatorCase{"rowAddedAfterSortByName",
                      [](CMainDlg& d) {
                          d.OnHeaderItemClick(3, 0);
                          // Mac(3) is not in the list yet, so this is a plain insertion and not a
                          // replacement. The add drops the sort by name and returns the indicator
                          // to column 2, ascending.
                          d.DeviceList().AddDevice(
                              TestDevice{.ip = Ip(10, 0, 0, 3), .mac = Mac(3)}.Make());
                      },
                      2, Qt::AscendingOrder},
        IndicatorCase{"rowAddedAfterSortByNameInIpOrder",
                      [](CMainDlg& d) {
                          // By name the rows are in IP order already: the add still ends the
                          // sort by name.
                          d.OnHeaderItemClick(3, 0);
                          d.DeviceList().AddDevice(
                              TestDevice{.ip = Ip(10, 0, 0, 9), .mac = Mac(3)}.Make());
                      },
                      2, Qt::AscendingOrder},
        IndicatorCase{"clearedAfterSortByName",
                      [](CMainDlg& d) {
                          d.OnHeaderItemClick(3, 0);
                          // Unlike an add, clearing keeps the sort state: the indicator stays on
                          // column 3 although no rows are left.
                          d.DeviceList().Clear();
                      },
                      3, Qt::AscendingOrder}),
    [](const ::testing::TestParamInfo<IndicatorCase>& row) { return std::string(row.param.name); });

// The width a heading needs to be drawn whole in the header's own font, indicator included.
int HeadingWidth(const QHeaderView* header, int section) {
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.text = header->model()->headerData(section, Qt::Horizontal).toString();
    option.fontMetrics = header->fontMetrics();
    // The arrow takes room only in the section that carries it, so the sorted column needs more
    // width than the same heading unsorted. SortUp is used for both directions.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
        option.sortIndicator = QStyleOptionHeader::SortUp;
    // The style derives the width from the text, font metrics and indicator in the option, plus
    // its own margins, so an empty content size is enough.
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
        .width();
}

// Devices as they answer in the field: every column fitted to texts of their usual length.
void AddFieldDevices(CMainDlg& dlg) {
    for (int n = 1; n <= 2; ++n) {
        ReplyBuilder reply;
        reply.Mac({0x00, 0x40, 0x8C, 0x04, 0x10, static_cast<uint8_t>(n)})
            .Version("V2.31 2003")
            .Netmask(0xFFFFFF00)
            .Gateway(0xC0A80101)
            .DhcpName("cam-entrance-0" + std::to_string(n))
            .Time("1071234567");
        // Held in a local so that the pointer given to CDeviceInfo stays valid throughout the
        // call.
        const auto buffer = reply.Buffer();
        dlg.DeviceList().AddDevice(
            std::make_unique<CDeviceInfo>(Ip(192, 168, 1, 20 + n), buffer.data(), reply.Size()));
    }
}

struct HeadingCase {
    const char* name;
    int sortedColumn;  // -1: no header click
};

class PlainHeadings : public ::testing::TestWithParam<HeadingCase> {};

// Grabs the header before and after a row is selected and compares the pixels, then measures each
// section against the width its heading needs. The grabs must differ in nothing but the selection,
// so sorting and showing come first.
TEST_P(PlainHeadings, SelectingARowChangesNoHeadingAndEachFits) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    AddFieldDevices(dlg);
    if (GetParam().sortedColumn >= 0) dlg.OnHeaderItemClick(GetParam().sortedColumn, 0);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QHeaderView* header = dlg.List()->horizontalHeader();
    const QImage unselected = header->grab().toImage();

    dlg.List()->selectionModel()->select(dlg.List()->model()->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Without this check a selection that failed to happen would leave the two images equal and
    // the test would pass for nothing.
    ASSERT_EQ(dlg.List()->selectionModel()->selectedRows().size(), 1);
    const QImage selected = header->grab().toImage();
    // A QTableView highlights the headings of selected sections by default, and a style may draw
    // those in bold, which changes the picture even when the header's own font stays the same.
    EXPECT_EQ(unselected, selected);
    EXPECT_FALSE(header->font().bold());
    for (int section = 0; section < header->count(); ++section)
        EXPECT_GE(header->sectionSize(section), HeadingWidth(header, section)) << section;
}

// Each case puts the indicator on a different column, since a column wide enough without the arrow
// may be too narrow with it. The -1 case leaves it on column 2.
INSTANTIATE_TEST_SUITE_P(Sorts, PlainHeadings,
                         ::testing::Values(HeadingCase{"listedInIpOrder", -1},
                                           HeadingCase{"byVersion", 6}, HeadingCase{"byNumber", 0},
                                           HeadingCase{"byNetmask", 4}),
                         [](const ::testing::TestParamInfo<HeadingCase>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
