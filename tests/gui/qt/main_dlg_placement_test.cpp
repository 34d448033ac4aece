/*
 * Checks where the main window opens and which frame rectangle it writes to the settings under
 * Left, Top, Right and Bottom. The tests store values or start with none, open CMainDlg without a
 * scan, and compare its frame with CWindowPlacement::Load or with the raw keys. Right and Bottom
 * lie one past the last pixel, so 100, 50, 700, 550 means QRect(100, 50, 600, 500). A moved or
 * shown window is stored some time later, so tests that expect a write wait for it.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>

#include "gui/qt/window_placement.h"
#include "tests/gui/qt/main_dlg_fixture.h"

namespace {

TEST_F(MainDlgTest, FirstStartRestoresNothingAndWritesEdgesAboveZero) {
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.pos(), QPoint(0, 0));  // initial place; Qt centres the dialog when shown
    QCoreApplication::processEvents();
    // Before the window is shown its frame is unknown: nothing is stored yet.
    EXPECT_TRUE(Key().allKeys().isEmpty());
    // Puts the left edge at 0 and the top above it, so one start shows both an edge that is left
    // out and one that is written.
    dlg.move(0, 40);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Waits for Right, because Left stays absent at this place.
    ASSERT_TRUE(QTest::qWaitFor([] { return Key().contains("Right"); }, 10000));
    const QRect frame = dlg.frameGeometry();
    QSettings key = Key();
    EXPECT_FALSE(key.contains("Left"));  // edge 0 is not written
    EXPECT_EQ(key.value("Top").toString(), QString::number(frame.top()));
    // QRect::right() is the last pixel inside, left + width - 1. A frame at 100 that is 600 wide
    // has right() 699 and is stored as 700.
    EXPECT_EQ(key.value("Right").toString(), QString::number(frame.right() + 1));
    EXPECT_EQ(key.value("Bottom").toString(), QString::number(frame.bottom() + 1));
}

// The first start stores the frame rectangle; every later start opens at that very frame.
TEST_F(MainDlgTest, FrameRectangleFromTheFirstStartOn) {
    std::vector<QRect> frames;
    for (int start = 0; start < 3; ++start) {
        CMainDlg dlg(nullptr, false);
        ASSERT_TRUE(dlg.Create());
        // Only the first start moves the window; the later ones must get their place from the
        // settings.
        if (start == 0) dlg.move(100, 50);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // This really waits in the first start only. Later a rectangle is already stored, so the
        // events run below let the shown window settle before its frame is read.
        ASSERT_TRUE(QTest::qWaitFor([] { return CWindowPlacement::Load().has_value(); }, 10000));
        QCoreApplication::processEvents();
        frames.push_back(dlg.frameGeometry());
        EXPECT_EQ(CWindowPlacement::Load(), frames.back()) << "start " << start;
        dlg.done(CTemplateDialog::kIdCancel);
    }
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(frames[2], frames[0]);
}

TEST_F(MainDlgTest, StoredRectangleRestoredOnlyWhenWholeAndReachable) {
    struct Case {
        const char* name;
        std::map<QString, QString> values;
        bool restored;
    };
    // A rectangle counts only with all four edges, a size above zero and a place on a screen. In
    // "no size" Left and Right are both 100, which makes the width 0.
    const Case cases[] = {
        {"all four", {{"Left", "100"}, {"Top", "50"}, {"Right", "700"}, {"Bottom", "550"}}, true},
        {"texts read as numbers",
         {{"Left", " 100px"}, {"Top", "+50"}, {"Right", "700"}, {"Bottom", "550"}},
         true},
        {"three of four", {{"Left", "100"}, {"Top", "50"}, {"Right", "700"}}, false},
        {"on no screen",
         {{"Left", "9000"}, {"Top", "9000"}, {"Right", "9600"}, {"Bottom", "9500"}},
         false},
        {"no size", {{"Left", "100"}, {"Top", "50"}, {"Right", "100"}, {"Bottom", "550"}}, false},
    };
    for (const Case& c : cases) {
        // Values of the case before must go first: "three of four" would otherwise still find
        // Bottom = 550 and be restored.
        QSettings(dir.path() + "/Quorvelin/Kndrl.conf", QSettings::IniFormat).clear();
        Key().clear();
        StoreValues(c.values);
        CMainDlg dlg(nullptr, false);
        ASSERT_TRUE(dlg.Create());
        // The window is not shown here, so Create alone must have applied the rectangle.
        if (c.restored) {
            EXPECT_EQ(dlg.frameGeometry(), QRect(100, 50, 600, 500)) << c.name;
        } else {
            EXPECT_EQ(dlg.pos(), QPoint(0, 0)) << c.name;
        }
    }
}

// Several starts are needed to see drift: if the client area took the stored size, the frame would
// be larger by its borders and grow again at each start.
TEST_F(MainDlgTest, ShownWindowKeepsTheStoredRectangleStartAfterStart) {
    StoreValues({{"Left", "100"}, {"Top", "50"}, {"Right", "700"}, {"Bottom", "550"}});
    for (int start = 0; start < 3; ++start) {
        CMainDlg dlg(nullptr, false);
        ASSERT_TRUE(dlg.Create());
        dlg.show();
        QCoreApplication::processEvents();
        // The frame, not the client area, takes the stored size once the frame is known.
        EXPECT_EQ(dlg.frameGeometry(), QRect(100, 50, 600, 500)) << "start " << start;
        dlg.done(CTemplateDialog::kIdCancel);
    }
    EXPECT_EQ(CWindowPlacement::Load(), QRect(100, 50, 600, 500));
}

TEST_F(MainDlgTest, LeftOrTopAtOrBelowZeroKeepsTheOldValue) {
    StoreValues({{"Left", "100"}, {"Top", "50"}, {"Right", "700"}, {"Bottom", "550"}});
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Left becomes -8 and Top 0, neither above zero, so both keep their old texts while Right and
    // Bottom are still written. With a frame 600 wide, Right becomes -8 + 600 = 592.
    dlg.move(-8, 0);
    const QString right = QString::number(-8 + dlg.frameGeometry().width());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Key().value("Right").toString() == right; }, 10000));
    QSettings key = Key();
    EXPECT_EQ(key.value("Left").toString(), "100");
    EXPECT_EQ(key.value("Top").toString(), "50");
    EXPECT_EQ(key.value("Right").toString(), QString::number(-8 + dlg.frameGeometry().width()));
    EXPECT_EQ(key.value("Bottom").toString(), QString::number(dlg.frameGeometry().height()));
}

TEST_F(MainDlgTest, ShowingAWindowWritesItsPlacementAtMostOnce) {
    // A window shown goes through several passing frames; only where it settles is written.
    StoreValues({{"Left", "100"}, {"Top", "50"}, {"Right", "700"}, {"Bottom", "550"}});
    // Taken after StoreValues, so a write made by the window itself would show as another file id.
    const ino_t before = SettingsFileId();
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    QCoreApplication::processEvents();
    dlg.done(CTemplateDialog::kIdCancel);
    EXPECT_EQ(SettingsFileId(),
              before);  // the restored rectangle was the one stored: nothing written
}

TEST_F(MainDlgTest, StoringAnUnchangedRectangleWritesNoFile) {
    CWindowPlacement::Store(QRect(100, 50, 600, 500));
    const ino_t first = SettingsFileId();
    ASSERT_NE(first, ino_t{0});
    CWindowPlacement::Store(QRect(100, 50, 600, 500));
    EXPECT_EQ(SettingsFileId(), first);  // the settings file was not written again
    // The counter-check: a rectangle that differs in one edge does change the id, which shows that
    // the equal ids above mean no write.
    CWindowPlacement::Store(QRect(120, 50, 600, 500));
    EXPECT_NE(SettingsFileId(), first);
    EXPECT_EQ(CWindowPlacement::Load(), QRect(120, 50, 600, 500));
}

TEST(WindowPlacement, EdgeTextsParseAsTheCLibraryDoes) {
    // Leading blanks and a sign are accepted, reading stops at the first character that is no
    // digit, and a text without a number gives 0. So "\t42 43" is 42.
    const std::pair<const char*, int> cases[] = {{"120", 120}, {"  -35", -35}, {"+7x", 7},
                                                 {"abc", 0},   {"", 0},        {"\t42 43", 42}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(CWindowPlacement::ParseEdge(text), value) << text;
}
}  // namespace
