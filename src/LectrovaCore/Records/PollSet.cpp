/*
 * Converts a prepared question series between JSON and its record, handing each question to
 * PollSetQuestion's converters.
 */
#include "LectrovaCore/Records/PollSet.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

QJsonObject PollSet::json() const
{
    // Calls the free function below, so the launch command and ordinary JSON output cannot drift
    // apart.
    return toJson(*this);
}

template <> PollSet fromJson<PollSet>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    PollSet set;
    set.id = r.required<QString>(QStringLiteral("id"));
    set.name = r.required<QString>(QStringLiteral("name"));
    set.quiz = r.required<bool>(QStringLiteral("quiz"));
    // The key must be there even for a set without questions; missing is not the same as empty.
    set.questions = r.requiredArray<PollSetQuestion>(QStringLiteral("questions"));
    set.updatedAt = r.optional<QString>(QStringLiteral("updatedAt"));
    return set;
}

QJsonObject toJson(const PollSet& set)
{
    return JsonWriter()
        .put(QStringLiteral("id"), set.id)
        .put(QStringLiteral("name"), set.name)
        .put(QStringLiteral("quiz"), set.quiz)
        .put(QStringLiteral("questions"), set.questions)
        .put(QStringLiteral("updatedAt"), set.updatedAt)
        .object();
}

} // namespace lectrova
