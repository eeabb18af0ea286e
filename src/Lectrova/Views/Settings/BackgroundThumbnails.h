#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

namespace lectrova {

// The background pictures' small copies for the settings page's cards: "image://backgrounds/<id>", the id
// percent-encoded. A picture that cannot be read gives an empty image, and the card shows its grey fill.
class BackgroundThumbnails : public QQuickImageProvider {
public:
    static constexpr const char* name = "backgrounds";

    BackgroundThumbnails();

    // Adds the provider to the engine unless it has one already.
    static void install(QQmlEngine& engine);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace lectrova
