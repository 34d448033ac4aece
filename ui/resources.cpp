/*
 * Turns a resource number into its path under ":/res" and loads it from there, with strings looked
 * up among the overrides before the table.
 */
#include "ui/resources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace {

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
    // Presence decides, not content: an empty override still hides the table's text.
    if (found != StringOverrides().constEnd()) return *found;
    // Parsed once, at the first lookup that no override answers, and kept for the process; a
    // missing or malformed file leaves an empty table. Keys are decimal text, so id 101 looks up
    // "101".
    static const QJsonObject table =
        QJsonDocument::fromJson(ReadResource(QStringLiteral(":/res/strings.json"))).object();
    return table.value(QString::number(id)).toString();
}

QIcon CResources::Icon(int id) { return QIcon(QStringLiteral(":/res/icon_%1.ico").arg(id)); }

QPixmap CResources::Bitmap(int id) {
    return QPixmap(QStringLiteral(":/res/bitmap_%1.bmp").arg(id));
}

QByteArray CResources::DialogTemplate(int id) {
    return ReadResource(QStringLiteral(":/res/dialogs/dialog_%1.json").arg(id));
}

void CResources::OverrideString(int id, const QString& text) { StringOverrides().insert(id, text); }

void CResources::ClearStringOverrides() { StringOverrides().clear(); }
