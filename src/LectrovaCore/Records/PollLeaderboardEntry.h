#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

namespace lectrova {

// One line of a quiz leaderboard, shown in the order received.
struct PollLeaderboardEntry {
    QString name;
    qint64 score = 0;

    bool operator==(const PollLeaderboardEntry&) const = default;
};

template <> PollLeaderboardEntry fromJson<PollLeaderboardEntry>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PollLeaderboardEntry& entry);

} // namespace lectrova
