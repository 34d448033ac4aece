/*
 * Checks the device list as a Qt model bound to a real table view and button: its columns,
 * sorting, row numbers, widths, scan state and the signals it sends to views. The fixture binds
 * the list with Init and SetupColumns before each test, and the tests then add devices and read
 * the result back through the model or the view. Two rules run through the tests: a device is
 * identified by its MAC, and an add ends in ascending IP order whatever the sort was before. The
 * last test uses a list that was never bound.
 */
#include "gui/qt/device_list/device_list.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Members are destroyed in reverse order, so the list goes before the window, and the window
// deletes the view and button as its children. Moving `list` above `window` would leave the list
// alive after its controls are gone.
class DeviceListTest : public ::testing::Test {
protected:
    DeviceListTest() : view(new QTableView(&window)), rescan(new QPushButton("Rescan", &window)) {
        // Init hands over the controls first, because SetupColumns puts widths and selection
        // styles on the view.
        list.Init(view, rescan);
        list.SetupColumns();
    }

    void Add(const TestDevice& d) { list.AddDevice(d.Make()); }
    // Addresses from the devices themselves in row order, so order checks don't depend on how an
    // address is displayed.
    std::vector<uint32_t> Ips() const {
        std::vector<uint32_t> ips;
        for (int r = 0; r < list.rowCount(); ++r) ips.push_back(list.Device(r)->GetIp());
        return ips;
    }
    // Display texts of one column, top to bottom, as the view would ask the model for them.
    std::vector<QString> Column(int column) const {
        std::vector<QString> texts;
        for (int r = 0; r < list.rowCount(); ++r)
            texts.push_back(list.data(list.index(r, column)).toString());
        return texts;
    }
    // Adds the whole row to the selection without clearing what was selected before.
    void SelectRow(int row) {
        view->selectionModel()->select(list.index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QWidget window;
    QTableView* view;
    QPushButton* rescan;
    CDeviceList list;
};

TEST_F(DeviceListTest, SetupGivesTheEightColumnsAndViewStyles) {
    const char* headings[] = {"No.",     "Mac Address", "Ip Address", "Dhcp Name",
                              "NetMask", "Gateway",     "Version",    "Date/Time"};
    ASSERT_EQ(list.columnCount(), 8);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(list.headerData(c, Qt::Horizontal).toString(), headings[c]);
        // The number column starts at 30 pixels and the others at 60, the floor that the width
        // tests below build on.
        EXPECT_EQ(view->columnWidth(c), c == 0 ? 30 : 60) << c;
    }
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(view->showGrid());
    EXPECT_TRUE(view->horizontalHeader()->sectionsMovable());
    // Before any click or add the list already counts as sorted by IP address, ascending. A first
    // click on column 2 therefore gives descending.
    EXPECT_EQ(list.SortColumn(), 2);
    EXPECT_EQ(list.Ascending(), 1);
}

TEST_F(DeviceListTest, ReplacementByMacKeepsTheCountAndRenumbers) {
    Add({.ip = Ip(10, 0, 0, 5), .mac = Mac(1)});
    Add({.ip = Ip(10, 0, 0, 1), .mac = Mac(2)});
    Add({.ip = Ip(10, 0, 0, 9), .mac = Mac(3)});
    SelectRow(0);  // 10.0.0.1, the one to be replaced
    Add({.ip = Ip(10, 0, 0, 20), .mac = Mac(2)});
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(Ips(), (std::vector<uint32_t>{Ip(10, 0, 0, 5), Ip(10, 0, 0, 9), Ip(10, 0, 0, 20)}));
    // The numbers follow the row position, so the rows that moved up are numbered anew and no gap
    // remains.
    EXPECT_EQ(Column(0), (std::vector<QString>{"1.", "2.", "3."}));
    EXPECT_EQ(Column(1)[2], "02:00:00:00:00:02");
    // The new row comes unselected: the replaced row was the selected one.
    EXPECT_FALSE(view->selectionModel()->hasSelection());
}

TEST_F(DeviceListTest, EveryAddLeavesAscendingIpOrder) {
    const std::vector<std::vector<uint32_t>> orders = {
        {Ip(192, 168, 0, 1), Ip(10, 0, 0, 1), Ip(9, 0, 0, 1), 0},
        {0, Ip(9, 0, 0, 1), Ip(10, 0, 0, 1), Ip(192, 168, 0, 1)},
        {Ip(10, 0, 0, 1), 0, Ip(192, 168, 0, 1), Ip(9, 0, 0, 1)}};
    for (const auto& order : orders) {
        // The MACs start at 1 again for each order, so without clearing the adds would replace the
        // rows of the previous round.
        list.Clear();
        uint8_t mac = 1;
        for (uint32_t ip : order) {
            Add({.ip = ip, .mac = Mac(mac++)});
            const std::vector<uint32_t> ips = Ips();
            // Checked after each add and not only at the end, since the list must be in order at
            // every stage.
            EXPECT_TRUE(std::is_sorted(ips.begin(), ips.end()));
        }
        EXPECT_EQ(Ips(),
                  (std::vector<uint32_t>{0, Ip(9, 0, 0, 1), Ip(10, 0, 0, 1), Ip(192, 168, 0, 1)}));
        EXPECT_EQ(Column(0).front(), "1.");
    }
    // After a sort by another column the next add brings back ascending IP order.
    list.SortByColumn(1);
    // The second sort by MAC flips it to descending, so both the column and the direction have to
    // change back when the next device comes in.
    list.SortByColumn(1);
    Add({.ip = Ip(10, 0, 0, 2), .mac = Mac(9)});
    const std::vector<uint32_t> ips = Ips();
    EXPECT_TRUE(std::is_sorted(ips.begin(), ips.end()));
    EXPECT_EQ(list.SortColumn(), 2);
    EXPECT_EQ(list.Ascending(), 1);
}

// Addresses, MACs and names each put the three devices in a different order, so a sort by the
// wrong column shows up in the names.
TEST_F(DeviceListTest, DirectionRuleOnOneColumnAndAcrossColumns) {
    Add({.ip = Ip(10, 0, 0, 1), .mac = Mac(3), .dhcpName = "b"});
    Add({.ip = Ip(10, 0, 0, 2), .mac = Mac(1), .dhcpName = "c"});
    Add({.ip = Ip(10, 0, 0, 3), .mac = Mac(2), .dhcpName = "a"});
    struct Step {
        int column;
        int ascending;
        std::vector<QString> dhcpOrder;
    };
    // The steps build on each other, since each one's direction depends on the column sorted
    // before it. By IP the names read b, c, a; the first step flips that to a, c, b. Sorting by
    // MAC at the end gives c (1), a (2), b (3).
    const Step steps[] = {{2, 0, {"a", "c", "b"}},  // same column as the last sort: flips
                          {2, 1, {"b", "c", "a"}},
                          {3, 1, {"a", "b", "c"}},  // another column: ascending
                          {3, 0, {"c", "b", "a"}},
                          {1, 1, {"c", "a", "b"}}};
    for (const Step& s : steps) {
        list.SortByColumn(s.column);
        EXPECT_EQ(list.SortColumn(), s.column);
        EXPECT_EQ(list.Ascending(), s.ascending) << s.column;
        EXPECT_EQ(Column(3), s.dhcpOrder) << s.column;
        // The numbers read 1 to 3 from the top in either direction: they belong to the position,
        // not to the device.
        EXPECT_EQ(Column(0), (std::vector<QString>{"1.", "2.", "3."}));
    }
}

TEST_F(DeviceListTest, SortingKeepsTheSelectionOnItsRow) {
    Add({.ip = Ip(10, 0, 0, 1), .mac = Mac(3)});
    Add({.ip = Ip(10, 0, 0, 2), .mac = Mac(1)});
    SelectRow(0);
    list.SortByColumn(2);  // descending: 10.0.0.1 moves to the end
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    // Compares the address and not the row number, because the selected device is now in row 1
    // instead of row 0.
    EXPECT_EQ(list.Device(rows.first().row())->GetIp(), Ip(10, 0, 0, 1));
}

// What the model told its views, in order.
class ModelLog {
public:
    // Model and log live in one thread, so the slots run directly inside each signal and `events`
    // keeps the exact order of the changes.
    explicit ModelLog(QAbstractItemModel& model) {
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted, &m_context,
            [this](const QModelIndex&, int first, int last) {
                events.push_back("insert " + std::to_string(first) + "-" + std::to_string(last));
            });
        QObject::connect(
            &model, &QAbstractItemModel::rowsRemoved, &m_context,
            [this](const QModelIndex&, int first, int last) {
                events.push_back("remove " + std::to_string(first) + "-" + std::to_string(last));
            });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &m_context,
                         [this] { events.push_back("layout"); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context,
                         [this] { events.push_back("reset"); });
    }
    std::vector<std::string> events;

private:
    QObject m_context;  // its connections end with the log
};

TEST_F(DeviceListTest, AddsAreAnnouncedRowByRowAndKeepTheSelection) {
    using Events = std::vector<std::string>;
    struct Step {
        const char* name;
        TestDevice device;
        int sortFirst;  // a header click before the add, or -1
        Events events;
        std::vector<uint32_t> ips;
    };
    // Starts from 10.0.0.1 (MAC 1), 10.0.0.5 (MAC 2), 10.0.0.9 (MAC 3), the middle one selected.
    const Step steps[] = {
        {"in front", {.ip = Ip(9, 0, 0, 1), .mac = Mac(4)}, -1, {"insert 0-0"}, {}},
        {"between", {.ip = Ip(10, 0, 0, 3), .mac = Mac(4)}, -1, {"insert 1-1"}, {}},
        {"same address goes after", {.ip = Ip(10, 0, 0, 5), .mac = Mac(4)}, -1, {"insert 2-2"}, {}},
        {"replaced row moves down",
         {.ip = Ip(10, 0, 0, 7), .mac = Mac(1)},
         -1,
         {"remove 0-0", "insert 1-1"},
         {Ip(10, 0, 0, 5), Ip(10, 0, 0, 7), Ip(10, 0, 0, 9)}},
        {"after a descending click",
         {.ip = Ip(10, 0, 0, 6), .mac = Mac(4)},
         CDeviceTable::kColumnIp,
         {"layout", "insert 3-3", "layout"},
         {Ip(10, 0, 0, 1), Ip(10, 0, 0, 5), Ip(10, 0, 0, 6), Ip(10, 0, 0, 9)}},
    };
    for (const Step& s : steps) {
        list.Clear();
        Add({.ip = Ip(10, 0, 0, 1), .mac = Mac(1)});
        Add({.ip = Ip(10, 0, 0, 5), .mac = Mac(2)});
        Add({.ip = Ip(10, 0, 0, 9), .mac = Mac(3)});
        SelectRow(1);
        // The current index is separate from the selection, so both are set here and both are
        // followed below.
        view->setCurrentIndex(list.index(1, 2));
        // Created after the setup, so the clear and the three adds are not in the log.
        ModelLog log(list);
        if (s.sortFirst >= 0) list.SortByColumn(s.sortFirst);
        Add(s.device);
        EXPECT_EQ(log.events, s.events) << s.name;
        if (!s.ips.empty()) {
            EXPECT_EQ(Ips(), s.ips) << s.name;
        }
        const std::vector<uint32_t> ips = Ips();
        EXPECT_TRUE(std::is_sorted(ips.begin(), ips.end())) << s.name;
        // The selection and the current row stay on 10.0.0.5.
        const QModelIndexList selected = view->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << s.name;
        EXPECT_EQ(list.Device(selected.first().row())->GetIp(), Ip(10, 0, 0, 5)) << s.name;
        EXPECT_EQ(list.Device(view->currentIndex().row())->GetIp(), Ip(10, 0, 0, 5)) << s.name;
        EXPECT_EQ(Column(0).front(), "1.") << s.name;
        // The last number equals the row count: 4 after a plain add, 3 after the replacement.
        EXPECT_EQ(Column(0).back(), QString("%1.").arg(list.rowCount())) << s.name;
    }
}

TEST_F(DeviceListTest, WidthsGrowToTheMeasuredTextAndClearResetsThem) {
    const QString longName = "WWWWWWWWWWWWWWWWWW";  // the field holds up to 20 bytes
    const int measured = list.TextWidth(longName);
    // TextWidth must leave room beyond the bare text, or the cell's margins would cut the text
    // off.
    ASSERT_GT(measured, QFontMetrics(view->font()).horizontalAdvance(longName));
    // The name has to need more than the starting 60 pixels, otherwise the growth checked below
    // would not be visible.
    ASSERT_GT(measured, 60);
    Add({.ip = Ip(10, 0, 0, 1), .mac = Mac(1), .dhcpName = longName.toStdString()});
    EXPECT_EQ(view->columnWidth(3), measured);
    const int macWidth = view->columnWidth(1);
    // A column is as wide as its widest text but not below 60, so the MAC column may or may not
    // have grown, depending on the font.
    EXPECT_EQ(macWidth, std::max(60, list.TextWidth("02:00:00:00:00:01")));
    Add({.ip = Ip(10, 0, 0, 2), .mac = Mac(2), .dhcpName = "x"});
    EXPECT_EQ(view->columnWidth(3), measured);  // never narrowed
    // 44 is neither the starting 30 nor the 60 of the other columns, so any reset of column 0 by
    // Clear would show.
    view->setColumnWidth(0, 44);
    list.Clear();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(view->columnWidth(0), 44);  // column 0 keeps its width
    for (int c = 1; c < 8; ++c) EXPECT_EQ(view->columnWidth(c), 60) << c;
}

TEST_F(DeviceListTest, EveryFittedColumnGrowsToItsWidestText) {
    Add({.ip = Ip(222, 222, 222, 222),
         .mac = Mac(0xDD, 0xDD),
         .dhcpName = "WWWWWWWWWW",
         .version = "WWWWWWWWWW",
         .netmask = Ip(255, 255, 255, 248),
         .gateway = Ip(222, 222, 222, 208),
         .time = "946684799"});
    for (int c = 1; c < 8; ++c) {
        const QString text = list.data(list.index(0, c)).toString();
        // Guards the test itself: a text that fits into 60 pixels would leave the column at its
        // starting width and prove no growth.
        ASSERT_GT(list.TextWidth(text), 60) << c << " " << text.toStdString();
        EXPECT_EQ(view->columnWidth(c), list.TextWidth(text)) << c << " " << text.toStdString();
    }
}

// With no rows to move, the column must still be remembered, because the next click's direction
// depends on it.
TEST_F(DeviceListTest, EmptyListSortOnlyChangesTheState) {
    list.SortByColumn(5);
    EXPECT_EQ(list.SortColumn(), 5);
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(DeviceListTest, ScanStartAndEndSwitchTheButtonAndFocus) {
    window.show();
    list.ScanStarted();
    EXPECT_FALSE(rescan->isEnabled());
    // The button must be enabled before it gets the focus, since Qt ignores setFocus on a disabled
    // widget.
    list.ScanEnded();
    EXPECT_TRUE(rescan->isEnabled());
    // Asks the window for its focus child, which Qt records even when the window isn't the active
    // one.
    EXPECT_EQ(window.focusWidget(), rescan);
}

TEST_F(DeviceListTest, StatusTextIsAskedAndNeverShown) {
    std::vector<std::string> boxes;
    // The hook takes the place of the message box and collects its text. It refers to the local
    // `boxes`, so the old hook is put back before the first assertion can leave the test.
    auto old = platform::CMessageBox::SetHook(
        [&boxes](const std::string& text, platform::MessageIcon) { boxes.push_back(text); });
    Add({.ip = Ip(10, 0, 0, 1), .mac = Mac(1), .status = "101"});
    platform::CMessageBox::SetHook(old);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Wrong Password");
    // The text goes to the message box alone; none of the eight cells may repeat it.
    for (int c = 0; c < 8; ++c)
        EXPECT_NE(list.data(list.index(0, c)).toString(), "Wrong Password") << c;
}

// Before Init there is no view or button. The calls still return true, but the device isn't listed
// and the count stays 0.
TEST(DeviceListUnbound, OperationsWithoutControlsDoNothing) {
    CDeviceList list;
    EXPECT_TRUE(list.AddDevice(TestDevice{}.Make()));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(list.ScanEnded());
    EXPECT_TRUE(list.Clear());
}

}  // namespace
