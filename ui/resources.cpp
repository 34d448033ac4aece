#include "ui/resources.h"

#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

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

QString IconPath(int id) { return QStringLiteral(":/res/icon_%1.ico").arg(id); }
QString BitmapPath(int id) { return QStringLiteral(":/res/bitmap_%1.bmp").arg(id); }

// Every image a picture file holds (an icon file has one per size), already in the format a
// pixmap keeps, so that making the pixmap costs no conversion; empty when unreadable.
QList<QImage> ReadImages(const QString& path) {
    QList<QImage> images;
    QImageReader reader(path);
    do {
        QImage image = reader.read();
        if (image.isNull()) break;
        images.append(image.convertToFormat(
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32));
    } while (reader.jumpToNextImage());
    return images;
}

// Pictures being decoded ahead, by path; each is taken once. Images may be read on any thread;
// only the pixmaps are made on the UI thread.
struct Prefetch {
    std::mutex mutex;
    std::map<QString, std::shared_future<QList<QImage>>> pending;
};

Prefetch& Prefetched() {
    static Prefetch prefetch;
    return prefetch;
}

std::optional<QList<QImage>> TakePrefetched(const QString& path) {
    std::shared_future<QList<QImage>> future;
    {
        std::lock_guard lock(Prefetched().mutex);
        const auto found = Prefetched().pending.find(path);
        if (found == Prefetched().pending.end()) return std::nullopt;
        future = std::move(found->second);
        Prefetched().pending.erase(found);
    }
    return future.get();
}

}  // namespace

void CResources::PrefetchPictures() {
    std::lock_guard lock(Prefetched().mutex);
    for (const QString& path : {IconPath(128), BitmapPath(136)}) {
        if (Prefetched().pending.count(path) != 0) continue;
        try {
            Prefetched().pending[path] =
                std::async(std::launch::async, [path] { return ReadImages(path); }).share();
        } catch (const std::system_error&) {
            // No thread: the picture is read when it is asked for.
        }
    }
}

void CResources::DropPrefetchedPictures() {
    std::map<QString, std::shared_future<QList<QImage>>> pending;
    {
        std::lock_guard lock(Prefetched().mutex);
        pending.swap(Prefetched().pending);
    }
    for (auto& entry : pending) entry.second.wait();
}

QString CResources::String(int id) {
    const auto found = StringOverrides().constFind(id);
    if (found != StringOverrides().constEnd()) return *found;
    static const QJsonObject table =
        QJsonDocument::fromJson(ReadResource(QStringLiteral(":/res/strings.json"))).object();
    return table.value(QString::number(id)).toString();
}

QIcon CResources::Icon(int id) {
    if (auto images = TakePrefetched(IconPath(id))) {
        QIcon icon;
        for (const QImage& image : *images) icon.addPixmap(QPixmap::fromImage(image));
        return icon;
    }
    return QIcon(IconPath(id));
}

QPixmap CResources::Bitmap(int id) {
    if (auto images = TakePrefetched(BitmapPath(id)); images && !images->isEmpty())
        return QPixmap::fromImage(images->front());
    return QPixmap(BitmapPath(id));
}

QByteArray CResources::DialogTemplate(int id) {
    return ReadResource(QStringLiteral(":/res/dialogs/dialog_%1.json").arg(id));
}

void CResources::OverrideString(int id, const QString& text) { StringOverrides().insert(id, text); }

void CResources::ClearStringOverrides() { StringOverrides().clear(); }
