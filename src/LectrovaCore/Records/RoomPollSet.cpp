/*
 * Converts a poll set's run in a room between JSON and its record. The nested questions and
 * results are lists of other record types, read and written through the same reader and writer
 * calls as the plain fields. Both directions have to keep the same keys.
 */
#include "LectrovaCore/Records/RoomPollSet.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> RoomPollSet fromJson<RoomPollSet>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    RoomPollSet set;
    set.id = r.required<QString>(QStringLiteral("id"));
    set.setId = r.required<QString>(QStringLiteral("setId"));
    set.name = r.required<QString>(QStringLiteral("name"));
    set.quiz = r.required<bool>(QStringLiteral("quiz"));
    set.questions = r.requiredArray<PollSetQuestion>(QStringLiteral("questions"));
    set.status = r.required<QString>(QStringLiteral("status"));
    set.resultsShared = r.required<bool>(QStringLiteral("resultsShared"));
    set.responseCount = r.required<qint64>(QStringLiteral("responseCount"));
    // An optional list keeps two cases apart: no results at all, and results that are present but
    // empty. Code that reads them has to test the optional before looking at the list's size.
    set.results = r.optionalArray<PollSetQuestionResult>(QStringLiteral("results"));
    return set;
}

QJsonObject toJson(const RoomPollSet& set)
{
    return JsonWriter()
        .put(QStringLiteral("id"), set.id)
        .put(QStringLiteral("setId"), set.setId)
        .put(QStringLiteral("name"), set.name)
        .put(QStringLiteral("quiz"), set.quiz)
        .put(QStringLiteral("questions"), set.questions)
        .put(QStringLiteral("status"), set.status)
        .put(QStringLiteral("resultsShared"), set.resultsShared)
        .put(QStringLiteral("responseCount"), set.responseCount)
        .put(QStringLiteral("results"), set.results)
        .object();
}

} // namespace lectrova
