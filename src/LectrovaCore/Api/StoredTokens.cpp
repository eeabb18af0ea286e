/*
 * Converts the token pair to a JSON object and back, using the same two keys in both directions.
 */
#include "LectrovaCore/Api/StoredTokens.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> StoredTokens fromJson<StoredTokens>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    // An empty string is accepted; a missing, null or non-string token throws DecodingError.
    return { r.required<QString>(QStringLiteral("accessToken")), r.required<QString>(QStringLiteral("refreshToken")) };
}

QJsonObject toJson(const StoredTokens& tokens)
{
    return JsonWriter()
        .put(QStringLiteral("accessToken"), tokens.accessToken)
        .put(QStringLiteral("refreshToken"), tokens.refreshToken)
        .object();
}

} // namespace lectrova
