#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lectrova {

// The body that schedules a webinar. Every field may be changed after construction.
struct NewWebinar {
    NewWebinar(QString title, QString description, QString scheduledAt, qint64 durationMinutes, QString timezone,
        qint64 maxAttendees, bool registrationRequired, QString chatMode, bool qnaEnabled, bool recordingEnabled,
        bool raiseHandEnabled, bool pollsEnabled, std::optional<QString> passcode);

    QString type = QStringLiteral("live");
    QString title;
    QString description;
    QString scheduledAt; // written with ISO8601::string
    qint64 durationMinutes = 0;
    QString timezone;
    qint64 maxAttendees = 0;
    bool registrationRequired = false;
    QString chatMode; // "everyone", "hosts_only" or "disabled"
    bool qnaEnabled = false;
    bool recordingEnabled = false;
    bool raiseHandEnabled = false;
    bool pollsEnabled = false;
    std::optional<QString> passcode;
};

template <> NewWebinar fromJson<NewWebinar>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const NewWebinar& webinar);

} // namespace lectrova
