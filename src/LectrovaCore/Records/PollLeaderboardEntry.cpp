/*
 * Converts one leaderboard line between JSON and its record; it holds no rank, so position comes
 * from the list around it.
 */
#include "LectrovaCore/Records/PollLeaderboardEntry.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> PollLeaderboardEntry fromJson<PollLeaderboardEntry>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    PollLeaderboardEntry entry;
    entry.name = r.required<QString>(QStringLiteral("name"));
    // Read as a 64-bit whole number, and required, so a missing score is not taken as 0.
    entry.score = r.required<qint64>(QStringLiteral("score"));
    return entry;
}

QJsonObject toJson(const PollLeaderboardEntry& entry)
{
    return JsonWriter().put(QStringLiteral("name"), entry.name).put(QStringLiteral("score"), entry.score).object();
}

} // namespace lectrova
