// The tool's own picture reader against Qt's readers, and on hand-made and damaged files.
#include "gui/qt/dialogs/picture_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "gui/qt/dialogs/picture_label.h"

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both images as premultiplied 32-bit pixels: transparent pixels compare equal whatever colour
// they carry.
void ExpectSamePixels(const QImage& actual, const QImage& expected) {
    ASSERT_FALSE(actual.isNull());
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(actual.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void Put16(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    Put16(d, at, v & 0xFFFF);
    Put16(d, at + 2, v >> 16);
}

// A 4 x 3 RLE8 BMP with two colours (0 black, 1 red) and the given pixel data.
QByteArray Rle8Bmp(const std::vector<uint8_t>& bits) {
    std::vector<uint8_t> d(54 + 8, 0);
    d[0] = 'B';
    d[1] = 'M';
    Put32(d, 10, 62);
    Put32(d, 14, 40);
    Put32(d, 18, 4);
    Put32(d, 22, 3);
    Put16(d, 26, 1);
    Put16(d, 28, 8);
    Put32(d, 30, 1);
    Put32(d, 46, 2);
    d[54 + 6] = 0xFF;  // colour 1: red (blue, green, red, unused)
    d.insert(d.end(), bits.begin(), bits.end());
    Put32(d, 2, static_cast<uint32_t>(d.size()));
    return QByteArray(reinterpret_cast<const char*>(d.data()), static_cast<qsizetype>(d.size()));
}

TEST(PictureReader, OwnPicturesMatchQtsReaders) {
    const QByteArray bmp = ReadFile(":/res/bitmap_136.bmp");
    const QImage banner = picture_reader::ReadBmp(bmp);
    EXPECT_EQ(banner.format(), QImage::Format_Indexed8);
    ExpectSamePixels(banner, QImage::fromData(bmp, "BMP"));

    const QByteArray ico = ReadFile(":/res/icon_128.ico");
    const QList<QImage> icons = picture_reader::ReadIco(ico);
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ICO");
    QList<QImage> expected;
    do {
        const QImage image = reader.read();
        if (image.isNull()) break;
        expected.append(image);
    } while (reader.jumpToNextImage());
    ASSERT_EQ(icons.size(), expected.size());
    ASSERT_EQ(icons.size(), 2);
    for (qsizetype i = 0; i < icons.size(); ++i) ExpectSamePixels(icons[i], expected[i]);
    EXPECT_EQ(icons[0].size(), QSize(32, 32));
    EXPECT_EQ(icons[1].size(), QSize(16, 16));
}

TEST(PictureReader, Rle8EscapesRunsAndLiterals) {
    // Bottom row: a run of 2 red, then 3 literal pixels (padded) cut at the width; end of line.
    // Middle row: skipped by a move of (1, 1) to x 1 of the top row; a run of 1 red; end.
    const QImage image =
        picture_reader::ReadBmp(Rle8Bmp({2, 1, 0, 3, 0, 1, 1, 0, 0, 0, 0, 2, 1, 1, 1, 1, 0, 1}));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(4, 3));
    const auto at = [&](int x, int y) { return image.pixelIndex(x, y); };
    // Top row (file's last): x 1 red only.
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(1, 0), 1);
    EXPECT_EQ(at(2, 0), 0);
    // Middle row untouched.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, 1), 0);
    // Bottom row: red, red, black, red (the literal's fourth pixel falls outside).
    EXPECT_EQ(at(0, 2), 1);
    EXPECT_EQ(at(1, 2), 1);
    EXPECT_EQ(at(2, 2), 0);
    EXPECT_EQ(at(3, 2), 1);
    EXPECT_EQ(image.color(1), qRgb(255, 0, 0));
}

TEST(PictureReader, Rle8RunsPastTheEdgesAreClipped) {
    // Bottom row: a run of 6 red on a 4-wide line; end of line. Middle row: one red at x 0, then a
    // move of (0, 5) far above the top and a run of 3 red that lands nowhere; end of picture.
    const QImage image =
        picture_reader::ReadBmp(Rle8Bmp({6, 1, 0, 0, 1, 1, 0, 2, 0, 5, 3, 1, 0, 1}));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(4, 3));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(image.pixelIndex(x, 2), 1) << x;               // the run fills its line only
        EXPECT_EQ(image.pixelIndex(x, 1), x == 0 ? 1 : 0) << x;  // nothing spills into the next
        EXPECT_EQ(image.pixelIndex(x, 0), 0) << x;               // nothing from beyond the top
    }
}

TEST(PictureReader, DamagedOrOtherFilesGiveNothing) {
    const QByteArray bmp = ReadFile(":/res/bitmap_136.bmp");
    const QByteArray ico = ReadFile(":/res/icon_128.ico");
    for (qsizetype cut : {qsizetype{0}, qsizetype{10}, qsizetype{60}, bmp.size() - 10})
        EXPECT_TRUE(picture_reader::ReadBmp(bmp.left(cut)).isNull()) << cut;
    for (qsizetype cut : {qsizetype{0}, qsizetype{5}, qsizetype{30}, ico.size() - 10})
        EXPECT_TRUE(picture_reader::ReadIco(ico.left(cut)).isEmpty()) << cut;
    // An RLE8 stream without its end mark.
    EXPECT_TRUE(picture_reader::ReadBmp(Rle8Bmp({2, 1, 0, 0})).isNull());
    // A 24-bit BMP is left to Qt.
    QByteArray wide = bmp;
    wide[28] = 24;
    EXPECT_TRUE(picture_reader::ReadBmp(wide).isNull());
    EXPECT_TRUE(picture_reader::ReadIco(bmp).isEmpty());
}

TEST(PictureLabel, PaintsThePaletteImageAsAPixmapWould) {
    const QImage banner = picture_reader::ReadBmp(ReadFile(":/res/bitmap_136.bmp"));
    QWidget parent;
    CPictureLabel label(banner, &parent);
    label.adjustSize();
    EXPECT_EQ(label.size(), QSize(2000, 85));
    const QRect part(300, 10, 400, 60);
    QImage painted(label.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    label.render(&painted, part.topLeft(), QRegion(part));
    EXPECT_EQ(painted.copy(part),
              banner.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(part));
}

}  // namespace
