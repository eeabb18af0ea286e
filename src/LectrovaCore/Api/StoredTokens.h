#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

namespace lectrova {

// The pair of sign-in tokens. Coded as {"accessToken", "refreshToken"}, both required.
struct StoredTokens {
    QString accessToken;
    QString refreshToken;

    friend bool operator==(const StoredTokens&, const StoredTokens&) = default;
};

template <> StoredTokens fromJson<StoredTokens>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const StoredTokens& tokens);

} // namespace lectrova
