/*
 * Converts the two lists of saved poll sets between JSON and one record. They stay separate in
 * both directions: nothing merges them or removes a set that occurs in both.
 */
#include "LectrovaCore/Records/SavedPolls.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> SavedPolls fromJson<SavedPolls>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    SavedPolls polls;
    polls.items = r.requiredArray<PollSet>(QStringLiteral("items"));
    polls.library = r.requiredArray<PollSet>(QStringLiteral("library"));
    return polls;
}

QJsonObject toJson(const SavedPolls& polls)
{
    return JsonWriter()
        .put(QStringLiteral("items"), polls.items)
        .put(QStringLiteral("library"), polls.library)
        .object();
}

} // namespace lectrova
