/*
 * Converts a poll voter, a name with the chosen option ids, between JSON and its record. Both
 * directions use the same two keys, and neither checks the ids against a poll's options.
 */
#include "LectrovaCore/Records/PollVoter.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> PollVoter fromJson<PollVoter>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    PollVoter voter;
    voter.name = r.required<QString>(QStringLiteral("name"));
    voter.optionIds = r.requiredArray<QString>(QStringLiteral("optionIds"));
    return voter;
}

QJsonObject toJson(const PollVoter& voter)
{
    return JsonWriter()
        .put(QStringLiteral("name"), voter.name)
        .put(QStringLiteral("optionIds"), voter.optionIds)
        .object();
}

} // namespace lectrova
