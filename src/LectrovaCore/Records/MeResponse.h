#pragma once

#include "LectrovaCore/Records/UserProfile.h"

namespace lectrova {

// The answer to the request for the signed-in account.
struct MeResponse {
    UserProfile user;
};

template <> MeResponse fromJson<MeResponse>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const MeResponse& response);

} // namespace lectrova
