#pragma once

#include "LectrovaCore/Records/UserProfile.h"

namespace lectrova {

// The answer that opens a session: a sign-in's, and a token refresh's.
struct SessionResponse {
    UserProfile user;
    QString accessToken;
    QString refreshToken;
    std::optional<double> accessExpiresInMs; // kept, not acted on
};

template <> SessionResponse fromJson<SessionResponse>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const SessionResponse& session);

} // namespace lectrova
