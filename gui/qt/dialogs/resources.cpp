/*
 * Each resource number is turned into a path under ":/res", the whole file is read, and the text,
 * picture or template is made from its bytes. Strings go through one more step: a process-wide map
 * of overrides is asked before the JSON table.
 */
#include "gui/qt/dialogs/resources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include "gui/qt/dialogs/picture_reader.h"

namespace {

// A static inside a function exists from its first use, whatever order other static objects are
// built in.
QMap<int, QString>& StringOverrides() {
    static QMap<int, QString> overrides;
    return overrides;
}

QByteArray ReadResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

QString CResources::String(int id) {
    const auto found = StringOverrides().constFind(id);
    if (found != StringOverrides().constEnd()) return *found;
    // Parsed once, at the first lookup that no override answers, then kept. Keys are decimal
    // texts, so 101 is looked up as "101"; a missing file leaves an empty table and each lookup
    // gives an empty text.
    static const QJsonObject table =
        QJsonDocument::fromJson(ReadResource(QStringLiteral(":/res/strings.json"))).object();
    return table.value(QString::number(id)).toString();
}

QIcon CResources::Icon(int id) {
    const QString path = QStringLiteral(":/res/icon_%1.ico").arg(id);
    const QList<QImage> images = picture_reader::ReadIco(ReadResource(path));
    if (images.isEmpty()) return QIcon(path);  // not a kind of icon file read here: Qt reads it
    QIcon icon;
    for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QImage CResources::BitmapImage(int id) {
    const QString path = QStringLiteral(":/res/bitmap_%1.bmp").arg(id);
    const QImage image = picture_reader::ReadBmp(ReadResource(path));
    return image.isNull() ? QImage(path) : image;
}

QPixmap CResources::Bitmap(int id) { return QPixmap::fromImage(BitmapImage(id)); }

QByteArray CResources::DialogTemplate(int id) {
    return ReadResource(QStringLiteral(":/res/dialogs/dialog_%1.json").arg(id));
}

void CResources::OverrideString(int id, const QString& text) { StringOverrides().insert(id, text); }

void CResources::ClearStringOverrides() { StringOverrides().clear(); }
