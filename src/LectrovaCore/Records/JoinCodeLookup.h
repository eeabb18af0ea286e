#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

namespace lectrova {

// What a 10-digit webinar ID leads to. All fields are required although only `slug` is used.
struct JoinCodeLookup {
    QString slug;
    QString status;
    bool registrationRequired = false;
};

template <> JoinCodeLookup fromJson<JoinCodeLookup>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const JoinCodeLookup& lookup);

} // namespace lectrova
