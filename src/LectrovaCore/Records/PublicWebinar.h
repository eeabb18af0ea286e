#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lectrova {

// The webinar as shown to someone who joins.
struct PublicWebinar {
    struct HostCard {
        QString name;
        bool operator==(const HostCard&) const = default;
    };

    QString id; // also the room's id in the room server's address
    QString type; // "live" or "simulive"
    QString title;
    QString scheduledAt; // ISO 8601 text, kept as written
    qint64 durationMinutes = 0;
    QString status;
    std::optional<HostCard> host;

    bool operator==(const PublicWebinar&) const = default;
};

template <> PublicWebinar::HostCard fromJson<PublicWebinar::HostCard>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PublicWebinar::HostCard& card);
template <> PublicWebinar fromJson<PublicWebinar>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PublicWebinar& webinar);

} // namespace lectrova
