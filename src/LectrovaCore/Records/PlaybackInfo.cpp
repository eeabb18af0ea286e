/*
 * Converts the state of a replay between JSON and its record, and works out where its manifest is.
 * Only the status and offset must be present.
 */
#include "LectrovaCore/Records/PlaybackInfo.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

std::optional<QString> PlaybackInfo::manifestAddress(const QString& roomsUrl) const
{
    if (!manifestUrl) {
        return std::nullopt;
    }
    // Plain text joining on purpose: the service writes relative addresses to fit its base as given.
    if (manifestUrl->startsWith(QLatin1String("http"))) {
        // The test is a case-sensitive prefix, so both "http:" and "https:" addresses pass through
        // unchanged.
        return manifestUrl;
    }
    // No slash is added or removed: "base" and "/x" give "base/x", while "base/" and "/x" give
    // "base//x". A manifest that is present but empty gives the base itself.
    return roomsUrl + *manifestUrl;
}

template <> PlaybackInfo fromJson<PlaybackInfo>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    PlaybackInfo info;
    info.status = r.required<QString>(QStringLiteral("status"));
    info.offsetSeconds = r.required<double>(QStringLiteral("offsetSeconds"));
    info.manifestUrl = r.optional<QString>(QStringLiteral("manifestUrl"));
    info.durationSeconds = r.optional<double>(QStringLiteral("durationSeconds"));
    // Absent stays absent, so an unknown start is not mistaken for zero seconds left.
    info.secondsUntilStart = r.optional<double>(QStringLiteral("secondsUntilStart"));
    return info;
}

QJsonObject toJson(const PlaybackInfo& info)
{
    return JsonWriter()
        .put(QStringLiteral("status"), info.status)
        .put(QStringLiteral("offsetSeconds"), info.offsetSeconds)
        .put(QStringLiteral("manifestUrl"), info.manifestUrl)
        .put(QStringLiteral("durationSeconds"), info.durationSeconds)
        .put(QStringLiteral("secondsUntilStart"), info.secondsUntilStart)
        .object();
}

} // namespace lectrova
