/*
 * Checks dialogs that are built from template data instead of hand-written layouts. A template is
 * parsed or loaded by ID, its rectangles are turned from dialog units into pixels with the base
 * units of its font, and CTemplateDialog makes one widget per control, found again by control ID.
 * The tests follow that path: the arithmetic alone, then the parser, then each template's
 * contents, and last the widgets' pixel places, kinds, first states and result codes. Create() has
 * to succeed before a test asks a dialog for its controls. The final test covers strings, pictures
 * and string overrides, which are shared by the whole process.
 */
#include "gui/qt/dialogs/template_dialog.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "gui/qt/dialogs/resources.h"

namespace {

TEST(DialogResource, DialogUnitsBecomePixelsFromTheBaseUnits) {
    const QSize base(6, 13);  // the classic 8-point dialog font
    // x and width scale by 6/4, y and height by 13/8: 446 gives 669, 104 gives 169, 49 gives 73.5
    // and so 74, and 16 gives 26.
    EXPECT_EQ(CDialogResource::ToPixels(QRect(446, 104, 49, 16), base), QRect(669, 169, 74, 26));
    EXPECT_EQ(CDialogResource::ToPixels(QSize(504, 284), base), QSize(756, 462));
    // Rounding as MulDiv does it: 1 * 6 / 4 = 1.5 -> 2, 1 * 13 / 8 = 1.625 -> 2.
    EXPECT_EQ(CDialogResource::ToPixels(QRect(1, 1, 1, 1), base), QRect(2, 2, 2, 2));
    // Halves round away from zero, so -1.5 becomes -2 and not -1; a zero extent stays zero.
    EXPECT_EQ(CDialogResource::ToPixels(QRect(-1, -1, 0, 0), base), QRect(-2, -2, 0, 0));
}

TEST(DialogResource, ParseReadsControlsInOrderAndRejectsBrokenText) {
    const CDialogResource t = CDialogResource::Parse(R"({"id": 7, "caption": "X",
        "size": [10, 20], "font": {"name": "Sans", "points": 9}, "style": ["sizing"],
        "controls": [{"id": 3, "kind": "edit", "rect": [1, 2, 3, 4], "tabstop": true},
                     {"kind": "static", "text": "L", "rect": [5, 6, 7, 8], "visible": false}]})");
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.Id(), 7);
    EXPECT_EQ(t.Size(), QSize(10, 20));
    EXPECT_TRUE(t.HasStyle("sizing"));
    EXPECT_EQ(t.Font().pointSize(), 9);
    ASSERT_EQ(t.Controls().size(), 2u);
    EXPECT_EQ(t.Controls()[0].rect, QRect(1, 2, 3, 4));
    EXPECT_TRUE(t.Controls()[0].tabStop);
    // The second control has no "id" in the text and gets -1, the value by which code walking the
    // controls can tell that it cannot be looked up.
    EXPECT_EQ(t.Controls()[1].id, -1);
    EXPECT_FALSE(t.Controls()[1].visible);
    // Broken text and an unknown template ID are both reported through IsValid() on the returned
    // object, so a caller has to ask before using it.
    EXPECT_FALSE(CDialogResource::Parse("{not json").IsValid());
    EXPECT_FALSE(CDialogResource::Load(999).IsValid());
}

struct TemplateCase {
    int id;
    const char* caption;
    QSize size;
    std::vector<int> ids;  // every control with an ID, in template order
};

class TemplateResources : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateResources, EveryTemplateBuildsAllItsControls) {
    const TemplateCase& c = GetParam();
    CTemplateDialog dlg(c.id);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.caption));
    // This size is still in dialog units. Template 102 has 504 x 284 here and opens with 882 x 462
    // pixels in the geometry test below.
    EXPECT_EQ(dlg.Template().Size(), c.size);
    std::vector<int> ids;
    for (const DialogControl& control : dlg.Template().Controls()) {
        // Controls without an ID, such as plain labels, cannot be fetched with Item() and are left
        // out of the expected list.
        if (control.id < 0) continue;
        ids.push_back(control.id);
        EXPECT_NE(dlg.Item(control.id), nullptr) << control.id;
    }
    // Comparing whole vectors also catches a control that is missing, added or moved within the
    // template order.
    EXPECT_EQ(ids, c.ids);
}

// The last argument names each instance after its template, such as Template102, so a failure
// shows which dialog broke.
INSTANTIATE_TEST_SUITE_P(
    All, TemplateResources,
    ::testing::Values(TemplateCase{100, "Info über Kndrl", {236, 50}, {1}},
                      TemplateCase{102,
                                   "Quorvelin Kandrel 2.0",
                                   {504, 284},
                                   {2, 1000, 1002, 1021, 1022, 1023, 1025, 1026}},
                      TemplateCase{129,
                                   "Kandrel",
                                   {269, 202},
                                   {1, 2, 1004, 1013, 1014, 1005, 1015, 1007, 1016, 1008, 1017,
                                    1009, 1012, 1020, 1011, 1019}},
                      TemplateCase{131, "Dialog", {465, 174}, {1, 2, 1024}}),
    [](const auto& p) { return "Template" + std::to_string(p.param.id); });

// Where controls land, in pixels. The template font ("MS Sans Serif", 8 points) falls back to
// DejaVu Sans here, whose base units are 7 x 13: x and width scale by 7/4, y and height by 13/8,
// halves rounded up (e.g. 446 * 7 / 4 = 780.5 -> 781).
constexpr QSize kReferenceBaseUnits(7, 13);

struct GeometryCase {
    const char* name;
    int templateId;
    int controlId;  // 0: the dialog's own client size
    QRect pixels;
};

TEST(TemplateDialog, ControlsAndClientAreaLandOnTheirPixels) {
    // Client sizes follow the same scaling: template 100 is 236 x 50 units, so 236 * 7 / 4 = 413
    // and 50 * 13 / 8 = 81.25, which rounds to 81.
    const GeometryCase cases[] = {
        {"About OK button", 100, 1, QRect(313, 11, 88, 23)},
        {"About client area", 100, 0, QRect(0, 0, 413, 81)},
        {"main device list", 102, 1002, QRect(0, 94, 770, 354)},
        {"main Exit button", 102, 2, QRect(781, 169, 86, 26)},
        {"main client area", 102, 0, QRect(0, 0, 882, 462)},
        {"configure address field", 129, 1004, QRect(215, 63, 193, 26)},
        {"configure outer group", 129, 1011, QRect(12, 11, 427, 252)},
        {"configure client area", 129, 0, QRect(0, 0, 471, 328)},
        {"transfer log list", 131, 1024, QRect(12, 11, 681, 223)},
        {"transfer client area", 131, 0, QRect(0, 0, 814, 283)},
    };
    for (const GeometryCase& c : cases) {
        CTemplateDialog dlg(c.templateId);
        ASSERT_TRUE(dlg.Create()) << c.name;
        // Checked before any rectangle, because with another font every expected pixel value would
        // be off and the failures would hide the real cause.
        ASSERT_EQ(dlg.BaseUnits(), kReferenceBaseUnits)
            << c.name << ": the template font resolves to another font on this machine";
        // The dialog's position on the screen is not under test, so its size is placed at the
        // origin to compare it as a rectangle like the others.
        if (c.controlId == 0) {
            EXPECT_EQ(QRect(QPoint(0, 0), dlg.size()), c.pixels) << c.name;
        } else {
            ASSERT_NE(dlg.Item(c.controlId), nullptr) << c.name;
            EXPECT_EQ(dlg.Item(c.controlId)->geometry(), c.pixels) << c.name;
        }
    }
}

TEST(TemplateDialog, ControlKindsAndInitialStates) {
    CTemplateDialog main(102);
    ASSERT_TRUE(main.Create());
    EXPECT_NE(main.ItemAs<QTableView>(1002), nullptr);
    for (int id : {1023, 1025, 1026}) {
        // isHidden() tells whether the control itself was hidden. isVisible() would be false for
        // every control here, as the dialog is not shown.
        EXPECT_TRUE(main.Item(id)->isHidden()) << id;
        EXPECT_FALSE(main.Item(id)->isEnabled()) << id;
    }
    CTemplateDialog configure(129);
    ASSERT_TRUE(configure.Create());
    EXPECT_NE(configure.ItemAs<QGroupBox>(1011), nullptr);
    EXPECT_NE(configure.ItemAs<QLineEdit>(1019), nullptr);
    EXPECT_TRUE(configure.ItemAs<QPushButton>(1)->isDefault());
    CTemplateDialog transfer(131);
    ASSERT_TRUE(transfer.Create());
    EXPECT_EQ(transfer.ItemAs<QListWidget>(1024)->selectionMode(), QAbstractItemView::NoSelection);
}

TEST(TemplateDialog, ButtonsAndEscapeEndWithTheirCodes) {
    CTemplateDialog about(100);
    ASSERT_TRUE(about.Create());
    about.setModal(true);
    // show() returns at once, unlike a modal loop, so the click and the check of its result can
    // follow in plain order.
    about.show();
    about.ItemAs<QPushButton>(1)->click();
    EXPECT_EQ(about.result(), CTemplateDialog::kIdOk);
    // The dialog is reused after it ended, so the cancel code has to replace the OK code left from
    // the first round.
    about.show();
    about.reject();  // Escape and the close box
    EXPECT_EQ(about.result(), CTemplateDialog::kIdCancel);
}

TEST(Resources, StringsPicturesAndOverrides) {
    EXPECT_EQ(CResources::String(101), QString::fromUtf8("Inf&o über Kandrel"));
    EXPECT_EQ(CResources::String(103),
              QString::fromUtf8("Fehler beim Initialisieren der Windows-Sockets."));
    // A string without text comes back empty rather than as an error.
    EXPECT_TRUE(CResources::String(102).isEmpty());
    // An empty override still counts as one: the string becomes empty and does not fall back to
    // the built-in text.
    CResources::OverrideString(101, "");
    EXPECT_TRUE(CResources::String(101).isEmpty());
    // Overrides outlive this test, so leaving this one in place would blank string 101 for later
    // tests in the same process.
    CResources::ClearStringOverrides();
    EXPECT_FALSE(CResources::String(101).isEmpty());
    EXPECT_EQ(CResources::Bitmap(136).size(), QSize(2000, 85));
    const QList<QSize> sizes = CResources::Icon(128).availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

}  // namespace
