/*
 * Serves the small background pictures to QML by decoding the id in the address and asking
 * Backgrounds for its thumbnail.
 */
#include "Lectrova/Views/Settings/BackgroundThumbnails.h"

#include "Lectrova/Prefs/Backgrounds.h"

#include <QQmlEngine>
#include <QUrl>

namespace lectrova {

BackgroundThumbnails::BackgroundThumbnails()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

void BackgroundThumbnails::install(QQmlEngine& engine)
{
    // The engine owns a provider once it is added, so nothing is deleted here.
    if (!engine.imageProvider(QString::fromLatin1(name))) {
        engine.addImageProvider(QString::fromLatin1(name), new BackgroundThumbnails);
    }
}

QImage BackgroundThumbnails::requestImage(const QString& id, QSize* size, const QSize&)
{
    const QImage picture = Backgrounds::thumbnail(QUrl::fromPercentEncoding(id.toUtf8()));
    // The caller may pass no size to fill in.
    if (size) {
        *size = picture.size();
    }
    return picture;
}

} // namespace lectrova
