/*
 * Converts the signed-in account between JSON and its record. Three fields are requested as
 * required and four as optional, under the same keys in both directions.
 */
#include "LectrovaCore/Records/UserProfile.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> UserProfile fromJson<UserProfile>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    // Filled by position in member order. Neighbouring fields share a type, so exchanging two
    // lines, such as role and plan, would compile and put each text in the wrong field; a new
    // member needs its line at the matching place.
    return {
        r.required<QString>(QStringLiteral("id")),
        r.required<QString>(QStringLiteral("email")),
        r.required<QString>(QStringLiteral("name")),
        r.optional<QString>(QStringLiteral("avatarUrl")),
        r.optional<QString>(QStringLiteral("role")),
        r.optional<QString>(QStringLiteral("personalWebinarId")),
        r.optional<QString>(QStringLiteral("plan")),
    };
}

QJsonObject toJson(const UserProfile& profile)
{
    return JsonWriter()
        .put(QStringLiteral("id"), profile.id)
        .put(QStringLiteral("email"), profile.email)
        .put(QStringLiteral("name"), profile.name)
        .put(QStringLiteral("avatarUrl"), profile.avatarUrl)
        .put(QStringLiteral("role"), profile.role)
        .put(QStringLiteral("personalWebinarId"), profile.personalWebinarId)
        .put(QStringLiteral("plan"), profile.plan)
        .object();
}

} // namespace lectrova
