#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lectrova {

// Where the recording of a replayed webinar stands.
struct PlaybackInfo {
    QString status; // "waiting", "ended", anything else: running
    double offsetSeconds = 0;
    std::optional<QString> manifestUrl;
    std::optional<double> durationSeconds;
    std::optional<double> secondsUntilStart;

    // The manifest's address: used unchanged when it begins with "http", otherwise appended as text to the
    // room server's base address. Absent without a manifest.
    [[nodiscard]] std::optional<QString> manifestAddress(const QString& roomsUrl) const;

    bool operator==(const PlaybackInfo&) const = default;
};

template <> PlaybackInfo fromJson<PlaybackInfo>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PlaybackInfo& info);

} // namespace lectrova
