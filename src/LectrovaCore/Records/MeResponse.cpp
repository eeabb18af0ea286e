/*
 * Converts the signed-in account's answer, a thin wrapper that holds the profile under "user",
 * between JSON and its record.
 */
#include "LectrovaCore/Records/MeResponse.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> MeResponse fromJson<MeResponse>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    return { r.required<UserProfile>(QStringLiteral("user")) };
}

QJsonObject toJson(const MeResponse& response)
{
    // The profile becomes an object first and is then nested.
    return JsonWriter().put(QStringLiteral("user"), toJson(response.user)).object();
}

} // namespace lectrova
