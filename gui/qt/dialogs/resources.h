#pragma once
// The module's numbered resources, read from the Qt resource tree under ":/res": dialog
// templates (100, 102, 129, 131), icon 128, banner bitmap 136 and the string table (101, 103).
// A missing resource gives an empty result, never an error.
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

class CResources {
public:
    // The string-table text, or an empty text when the table has no such entry.
    static QString String(int id);
    // The icon with all its images (32 x 32 and 16 x 16 for icon 128).
    static QIcon Icon(int id);
    static QPixmap Bitmap(int id);
    // The bitmap as read, a palette image for 8-bit files (no 32-bit copy).
    static QImage BitmapImage(int id);
    // The raw text of a dialog template (JSON, see CDialogResource).
    static QByteArray DialogTemplate(int id);

    // Test seam: makes String(id) give `text` until ClearStringOverrides.
    static void OverrideString(int id, const QString& text);
    static void ClearStringOverrides();
};
