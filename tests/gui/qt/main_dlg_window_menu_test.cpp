// The window menu's "≡" button on the dark banner: light on dark with enough contrast, a face
// that changes under the mouse, a tooltip naming the entry, and Alt+Space opening it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "gui/qt/main_dlg.h"

namespace {

// Relative luminance of a colour, as for contrast ratios of text.
double Luminance(QColor c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

class WindowMenuButton : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        button = dlg.WindowMenuButton();
        ASSERT_NE(button, nullptr);
    }
    CMainDlg dlg{nullptr, false};
    QToolButton* button = nullptr;
};

TEST_F(WindowMenuButton, GlyphStandsOutFromTheBanner) {
    const QRect place = button->geometry();
    const QImage withButton = dlg.grab(place).toImage();
    button->hide();
    const QImage banner = dlg.grab(place).toImage();
    button->show();

    // The banner's mean luminance behind the button; the glyph's brightest pixels and the
    // face around them, inside the outline.
    double bannerSum = 0;
    double brightest = 0;
    double faceSum = 0;
    int facePixels = 0;
    int glyphColumns = 0;
    for (int x = 0; x < banner.width(); ++x) {
        bool glyphHere = false;
        for (int y = 0; y < banner.height(); ++y) {
            const double behind = Luminance(banner.pixelColor(x, y));
            bannerSum += behind;
            const double l = Luminance(withButton.pixelColor(x, y));
            if (x <= 2 || x >= banner.width() - 3 || y <= 2 || y >= banner.height() - 3) continue;
            // A glyph pixel is light, and lighter than the banner there: the button drew it.
            if (l > 0.6 && l - behind > 0.3) {
                brightest = std::max(brightest, l);
                glyphHere = true;
            } else {
                faceSum += l;
                ++facePixels;
            }
        }
        if (glyphHere) ++glyphColumns;
    }
    ASSERT_GT(facePixels, 0);
    const double bannerMean = bannerSum / (banner.width() * banner.height());
    EXPECT_LT(bannerMean, 0.3) << "the banner behind the button is dark";
    EXPECT_GE(Contrast(brightest, faceSum / facePixels), 4.5);
    EXPECT_GE(glyphColumns, 9) << "the glyph is wide enough to be seen";
}

TEST_F(WindowMenuButton, FaceChangesUnderTheMouse) {
    const QImage normal = button->grab().toImage();
    button->setAttribute(Qt::WA_UnderMouse, true);
    const QImage hovered = button->grab().toImage();
    button->setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_NE(normal, hovered);
}

TEST_F(WindowMenuButton, TooltipNamesTheEntry) {
    EXPECT_EQ(button->toolTip(), QString::fromUtf8("Info über Kandrel"));
}

TEST_F(WindowMenuButton, AltSpaceOpensTheMenu) {
    QShortcut* altSpace = nullptr;
    for (QShortcut* shortcut : dlg.findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(Qt::ALT | Qt::Key_Space)) altSpace = shortcut;
    ASSERT_NE(altSpace, nullptr);
    bool opened = false;
    QTimer::singleShot(0, [&opened, this] {
        opened = button->menu()->isVisible();
        button->menu()->close();
    });
    emit altSpace->activated();
    EXPECT_TRUE(opened);
}

}  // namespace
