#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

namespace lectrova {

// The answer to a first sign-in step when the account also needs an authenticator code.
struct MfaChallenge {
    bool mfaRequired = false;
    QString mfaToken;
};

template <> MfaChallenge fromJson<MfaChallenge>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const MfaChallenge& challenge);

} // namespace lectrova
