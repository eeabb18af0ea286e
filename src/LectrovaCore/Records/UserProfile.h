#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lectrova {

// The signed-in account.
struct UserProfile {
    QString id;
    QString email;
    QString name;
    std::optional<QString> avatarUrl;
    std::optional<QString> role; // the service's own free-text name, not a ParticipantRole
    std::optional<QString> personalWebinarId;
    std::optional<QString> plan;

    friend bool operator==(const UserProfile&, const UserProfile&) = default;
};

template <> UserProfile fromJson<UserProfile>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const UserProfile& profile);

} // namespace lectrova
