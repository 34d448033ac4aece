/*
 * Decodes 8-bit BMP files, plain or RLE8, and icon files with 4-bit or 8-bit images into QImage.
 * Both readers go through Bytes, whose reads do not check bounds, so each range is tested with Has
 * before it is read. Whatever is malformed or unsupported gives an empty result, never a partly
 * decoded one. BMP pictures stay palette images, while icons become ARGB because their mask needs
 * transparency.
 */
#include "gui/qt/dialogs/picture_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace picture_reader {
namespace {

constexpr int kMaxSide = 32768;

// Little-endian fields at `at`, or nothing when they do not fit the data.
struct Bytes {
    const QByteArray& data;
    bool Has(qsizetype at, qsizetype count) const {
        // Comparing with data.size() - at avoids the overflow that at + count could cause. With
        // 100 bytes, two at 98 fit and three do not; zero bytes at 100 still pass.
        return at >= 0 && count >= 0 && at <= data.size() && count <= data.size() - at;
    }
    uint32_t U8(qsizetype at) const { return static_cast<uint8_t>(data[at]); }
    // The low byte comes first: 34 12 in the file reads as 0x1234.
    uint32_t U16(qsizetype at) const { return U8(at) | U8(at + 1) << 8; }
    uint32_t U32(qsizetype at) const { return U16(at) | U16(at + 2) << 16; }
    int32_t S32(qsizetype at) const { return static_cast<int32_t>(U32(at)); }
};

// Reads `count` palette entries (blue, green, red, unused) at `at`.
QList<QRgb> Palette(const Bytes& b, qsizetype at, uint32_t count) {
    QList<QRgb> colors;
    for (uint32_t i = 0; i < count; ++i) {
        const qsizetype p = at + 4 * static_cast<qsizetype>(i);
        // The stored order is blue, green, red, so offset 2 is red. The fourth byte is ignored and
        // each colour is opaque.
        colors.append(qRgb(static_cast<int>(b.U8(p + 2)), static_cast<int>(b.U8(p + 1)),
                           static_cast<int>(b.U8(p))));
    }
    return colors;
}

// RLE8 data into a bottom-up palette image; false when the data ends before its end mark.
bool DecodeRle8(const Bytes& b, qsizetype p, QImage& image) {
    const int width = image.width();
    const int height = image.height();
    // One detach up front: scanLine() on a shared image checks for a copy at every call.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    qsizetype x = 0;
    qsizetype row = 0;  // rows count from the bottom
    // Pixels outside the picture are skipped, as a run that overshoots its line.
    const auto fill = [&](uint32_t count, uint32_t value) {
        // Writing is clipped but x still advances by the full count: at x 8 of a 10-pixel line, a
        // run of 5 sets two pixels and leaves x at 13, so later runs draw nothing until the line
        // ends.
        if (row < height && x < width)
            std::memset(bits + stride * (height - 1 - row) + x, static_cast<int>(value),
                        static_cast<size_t>(std::min<qsizetype>(count, width - x)));
        x += count;
    };
    // Each pass consumes at least two bytes, so the loop ends even when the data has no end mark.
    while (b.Has(p, 2)) {
        const uint32_t count = b.U8(p);
        const uint32_t value = b.U8(p + 1);
        p += 2;
        if (count > 0) {
            fill(count, value);
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++row;
                break;
            case 1:  // end of picture
                return true;
            case 2:  // move right and up
                if (!b.Has(p, 2)) return false;
                // The pixels jumped over keep index 0, which ReadBmp filled in beforehand.
                x += b.U8(p);
                row += b.U8(p + 1);
                p += 2;
                break;
            default:  // `value` literal pixels, padded to an even count
                if (!b.Has(p, value)) return false;
                for (uint32_t i = 0; i < value; ++i) fill(1, b.U8(p + i));
                // The odd byte is padding: three literals take four bytes.
                p += value + (value & 1);
                break;
        }
    }
    return false;
}

}  // namespace

QImage ReadBmp(const QByteArray& file) {
    const Bytes b{file};
    // 54 bytes cover the 14-byte file header and the 40-byte info header, so the fixed fields
    // below can be read without further checks.
    if (!b.Has(0, 54) || file[0] != 'B' || file[1] != 'M') return {};
    const qsizetype bitsAt = b.U32(10);
    const qsizetype headerSize = b.U32(14);
    const int32_t width = b.S32(18);
    const int32_t height = b.S32(22);
    const uint32_t bitsPerPixel = b.U16(28);
    const uint32_t compression = b.U32(30);
    const uint32_t colorsUsed = b.U32(46);
    if (headerSize < 40 || bitsPerPixel != 8 || width <= 0 || width > kMaxSide || height == 0 ||
        std::abs(height) > kMaxSide)
        return {};
    const bool rle = compression == 1;
    // RLE data is accepted only with a positive height, because DecodeRle8 places rows from the
    // bottom up.
    if ((compression != 0 && !rle) || (rle && height < 0)) return {};
    const uint32_t colors = colorsUsed == 0 ? 256 : colorsUsed;
    const qsizetype paletteAt = 14 + headerSize;
    // The pixel offset is only checked to lie within the file here; the amount of data is checked
    // by the decoder or against the stride below.
    if (colors > 256 || !b.Has(paletteAt, 4 * static_cast<qsizetype>(colors)) || !b.Has(bitsAt, 0))
        return {};

    const int rows = std::abs(height);
    QImage image(width, rows, QImage::Format_Indexed8);
    if (image.isNull()) return {};
    image.setColorTable(Palette(b, paletteAt, colors));
    // A new QImage has undefined contents, and RLE data may leave pixels unset.
    image.fill(0);
    if (rle) {
        if (!DecodeRle8(b, bitsAt, image)) return {};
    } else {
        // File rows are padded to four bytes: a width of 5 takes 8.
        const qsizetype stride = (static_cast<qsizetype>(width) + 3) / 4 * 4;
        if (!b.Has(bitsAt, stride * rows)) return {};
        for (int row = 0; row < rows; ++row) {
            const int line = height > 0 ? rows - 1 - row : row;
            std::memcpy(image.scanLine(line), file.constData() + bitsAt + stride * row,
                        static_cast<size_t>(width));
        }
    }
    image.setDotsPerMeterX(b.S32(38));
    image.setDotsPerMeterY(b.S32(42));
    return image;
}

QList<QImage> ReadIco(const QByteArray& file) {
    const Bytes b{file};
    if (!b.Has(0, 6) || b.U16(0) != 0 || b.U16(2) != 1) return {};
    const uint32_t count = b.U16(4);
    // Each directory entry takes 16 bytes, after a 6-byte header.
    if (count == 0 || !b.Has(6, 16 * static_cast<qsizetype>(count))) return {};
    QList<QImage> images;
    for (uint32_t entry = 0; entry < count; ++entry) {
        const qsizetype e = 6 + 16 * static_cast<qsizetype>(entry);
        const qsizetype size = b.U32(e + 8);
        const qsizetype at = b.U32(e + 12);
        // At least 40 bytes are required so that the header fields read next lie inside the entry.
        // One bad entry rejects the whole file.
        if (!b.Has(at, size) || size < 40) return {};
        const int32_t width = b.S32(at + 4);
        // The stored height counts both parts, so 64 means a picture 32 rows high.
        const int32_t height = b.S32(at + 8) / 2;  // the colour rows and the mask rows
        const uint32_t bitsPerPixel = b.U16(at + 14);
        const uint32_t compression = b.U32(at + 16);
        const uint32_t colorsUsed = b.U32(at + 32);
        if (b.U32(at) < 40 || width <= 0 || width > 256 || height <= 0 || height > 256 ||
            (bitsPerPixel != 4 && bitsPerPixel != 8) || compression != 0)
            return {};
        const uint32_t colors = colorsUsed == 0 ? 1u << bitsPerPixel : colorsUsed;
        const qsizetype paletteAt = at + b.U32(at);
        // Rows are padded to 32 bits: 20 pixels at 4 bits are 80 bits, so (80 + 31) / 32 * 4 = 12
        // bytes. The mask, at one bit per pixel, needs 4.
        const qsizetype colorStride = (width * static_cast<qsizetype>(bitsPerPixel) + 31) / 32 * 4;
        const qsizetype maskStride = (static_cast<qsizetype>(width) + 31) / 32 * 4;
        const qsizetype colorAt = paletteAt + 4 * static_cast<qsizetype>(colors);
        const qsizetype maskAt = colorAt + colorStride * height;
        // The mask comes last, so testing its end against the entry's end covers the palette and
        // colour rows as well.
        if (colors > 256 || !b.Has(paletteAt, 0) || maskAt + maskStride * height > at + size)
            return {};
        const QList<QRgb> palette = Palette(b, paletteAt, colors);
        QImage image(width, height, QImage::Format_ARGB32);
        for (int row = 0; row < height; ++row) {  // rows count from the bottom
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - row));
            for (int x = 0; x < width; ++x) {
                // With 4 bits two pixels share a byte, the left one in the high half: x 5 reads
                // the low half of byte 2.
                const uint32_t packed = b.U8(colorAt + colorStride * row + x * bitsPerPixel / 8);
                const uint32_t index =
                    bitsPerPixel == 8 ? packed : (x % 2 == 0 ? packed >> 4 : packed & 0x0F);
                // The leftmost pixel is the highest bit: x 10 is byte 1 shifted right by 5. A set
                // bit makes the pixel transparent.
                const bool masked = (b.U8(maskAt + maskStride * row + x / 8) >> (7 - x % 8)) & 1;
                line[x] = masked ? qRgba(0, 0, 0, 0)
                                 : (index < colors ? palette[static_cast<qsizetype>(index)]
                                                   : qRgb(0, 0, 0));
            }
        }
        images.append(image);
    }
    return images;
}

}  // namespace picture_reader
