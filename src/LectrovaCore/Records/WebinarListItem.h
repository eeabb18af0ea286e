#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace lectrova {

// One webinar in a host's list. Identified by `id`.
struct WebinarListItem {
    QString id;
    QString type; // "live" or "simulive"
    QString title;
    QString scheduledAt; // ISO 8601 text, kept as written
    qint64 durationMinutes = 0;
    QString status; // "live" while it runs
    std::optional<qint64> registeredCount;
    std::optional<qint64> maxAttendees;
    std::optional<QString> registrationUrl;
    std::optional<bool> registrationRequired;
    std::optional<bool> isRecurring;
    std::optional<QString> recurrenceText;
    std::optional<QString> joinCode;
    std::optional<QString> slug;

    // Derived on every call, never stored.
    [[nodiscard]] std::optional<QDateTime> startsAt() const;
    [[nodiscard]] bool isLive() const;
    [[nodiscard]] bool isReprisa() const;

    bool operator==(const WebinarListItem&) const = default;
};

template <> WebinarListItem fromJson<WebinarListItem>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const WebinarListItem& item);

} // namespace lectrova
