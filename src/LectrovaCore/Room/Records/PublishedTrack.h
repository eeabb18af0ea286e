#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

namespace lectrova {

// One media track that a participant publishes to the media server; (sessionId, trackName) names it there.
struct PublishedTrack {
    QString kind; // "audio", "video" or "screen-video"
    QString sessionId;
    QString trackName;

    PublishedTrack() = default;
    PublishedTrack(QString kind, QString sessionId, QString trackName);

    // The dictionary the room is told about in "media:tracks": exactly the three texts.
    [[nodiscard]] QJsonObject json() const;

    friend bool operator==(const PublishedTrack& a, const PublishedTrack& b);
};

size_t qHash(const PublishedTrack& track, size_t seed = 0) noexcept;

template <> PublishedTrack fromJson<PublishedTrack>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PublishedTrack& track);

} // namespace lectrova
