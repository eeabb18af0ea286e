/*
 * Compares, hashes and converts published tracks. Equality and hash cover the same three texts and
 * have to change together, because a hashed container looks for equal tracks under equal hashes.
 */
#include "LectrovaCore/Room/Records/PublishedTrack.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

PublishedTrack::PublishedTrack(QString kind, QString sessionId, QString trackName)
    : kind(std::move(kind))
    , sessionId(std::move(sessionId))
    , trackName(std::move(trackName))
{
}

QJsonObject PublishedTrack::json() const
{
    return toJson(*this);
}

bool operator==(const PublishedTrack& a, const PublishedTrack& b)
{
    return sameText(a.kind, b.kind) && sameText(a.sessionId, b.sessionId) && sameText(a.trackName, b.trackName);
}

// Each result seeds the next text, so the order of the fields counts. It uses the text hash that
// pairs with sameText; a plain QString hash would tell apart spellings that the equality takes as
// one.
size_t qHash(const PublishedTrack& track, size_t seed) noexcept
{
    seed = qHashText(track.kind, seed);
    seed = qHashText(track.sessionId, seed);
    return qHashText(track.trackName, seed);
}

template <> PublishedTrack fromJson<PublishedTrack>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    // The order is the constructor's: kind, session, track name.
    return PublishedTrack(reader.required<QString>(QStringLiteral("kind")),
        reader.required<QString>(QStringLiteral("sessionId")), reader.required<QString>(QStringLiteral("trackName")));
}

QJsonObject toJson(const PublishedTrack& track)
{
    return JsonWriter()
        .put(QStringLiteral("kind"), track.kind)
        .put(QStringLiteral("sessionId"), track.sessionId)
        .put(QStringLiteral("trackName"), track.trackName)
        .object();
}

} // namespace lectrova
