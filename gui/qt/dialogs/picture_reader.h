#pragma once
// Reads the tool's own picture files without Qt's image plugins: an 8-bit BMP (plain or RLE8)
// and an icon file of 4- or 8-bit images with their masks. Looking up the plugins and converting
// the banner took a good part of the window's start-up. Anything else, or a damaged file, gives
// an empty result and the caller reads the file with Qt instead.
#include <QByteArray>
#include <QImage>
#include <QList>

namespace picture_reader {

// An 8-bit BMP as a palette image (QImage::Format_Indexed8); null when not understood.
QImage ReadBmp(const QByteArray& file);
// Every image of an icon file, in file order, as QImage::Format_ARGB32 with the mask's pixels
// transparent; empty when not understood.
QList<QImage> ReadIco(const QByteArray& file);

}  // namespace picture_reader
