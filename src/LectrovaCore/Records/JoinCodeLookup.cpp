/*
 * Converts the result of a webinar ID lookup between JSON and its record, using the same three
 * keys both ways.
 */
#include "LectrovaCore/Records/JoinCodeLookup.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> JoinCodeLookup fromJson<JoinCodeLookup>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    JoinCodeLookup lookup;
    lookup.slug = r.required<QString>(QStringLiteral("slug"));
    lookup.status = r.required<QString>(QStringLiteral("status"));
    // The record's default of false does not stand in for a missing key, because this read is a
    // required one.
    lookup.registrationRequired = r.required<bool>(QStringLiteral("registrationRequired"));
    return lookup;
}

QJsonObject toJson(const JoinCodeLookup& lookup)
{
    return JsonWriter()
        .put(QStringLiteral("slug"), lookup.slug)
        .put(QStringLiteral("status"), lookup.status)
        .put(QStringLiteral("registrationRequired"), lookup.registrationRequired)
        .object();
}

} // namespace lectrova
