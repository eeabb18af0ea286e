/*
 * Converts the answer that opens a session, an account with its tokens, between JSON and its
 * record.
 */
#include "LectrovaCore/Records/SessionResponse.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> SessionResponse fromJson<SessionResponse>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    // The values fill the struct by position, so their order has to match the member order.
    // Swapping the two tokens would still compile, since both are QString.
    return {
        r.required<UserProfile>(QStringLiteral("user")),
        r.required<QString>(QStringLiteral("accessToken")),
        r.required<QString>(QStringLiteral("refreshToken")),
        r.optional<double>(QStringLiteral("accessExpiresInMs")),
    };
}

QJsonObject toJson(const SessionResponse& session)
{
    return JsonWriter()
        .put(QStringLiteral("user"), toJson(session.user))
        .put(QStringLiteral("accessToken"), session.accessToken)
        .put(QStringLiteral("refreshToken"), session.refreshToken)
        .put(QStringLiteral("accessExpiresInMs"), session.accessExpiresInMs)
        .object();
}

} // namespace lectrova
