#pragma once
// The module's numbered resources, read from the Qt resource tree under ":/res": dialog
// templates (100, 102, 129, 131), icon 128, banner bitmap 136 and the string table (101, 103).
// A missing resource gives an empty result, never an error.
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>

class CResources {
public:
    // The string-table text, or an empty text when the table has no such entry.
    static QString String(int id);
    // The icon with all its images (32 x 32 and 16 x 16 for icon 128).
    static QIcon Icon(int id);
    static QPixmap Bitmap(int id);
    // Starts decoding the main window's pictures (icon 128, bitmap 136) on a worker thread, so
    // that the decoding overlaps the window's start-up; Icon and Bitmap take the result once.
    // Call it after the application object is made (Qt takes the first thread that uses it for
    // the main thread), and DropPrefetchedPictures before that object goes.
    static void PrefetchPictures();
    // Waits for pictures still being decoded and forgets those never asked for.
    static void DropPrefetchedPictures();
    // The raw text of a dialog template (JSON, see CDialogTemplate).
    static QByteArray DialogTemplate(int id);

    // Test seam: makes String(id) give `text` until ClearStringOverrides.
    static void OverrideString(int id, const QString& text);
    static void ClearStringOverrides();
};
