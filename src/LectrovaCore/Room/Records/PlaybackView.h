#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace lectrova {

// The room server's shared clock for the video of a replayed webinar: where the video stood at the moment `at`.
struct PlaybackView {
    QString mode; // "live": the presenters are on air over a standing video
    double offsetSeconds = 0;
    bool paused = false;
    double at = 0; // ms since the epoch

    // The video stands still while paused or while the presenters are on air, whatever `paused` says.
    [[nodiscard]] bool standsStill() const;
    // Where every client's player should stand at `now`, in seconds into the video.
    [[nodiscard]] double targetPosition(const QDateTime& now) const;

    friend bool operator==(const PlaybackView& a, const PlaybackView& b);
};

template <> PlaybackView fromJson<PlaybackView>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PlaybackView& view);

} // namespace lectrova
