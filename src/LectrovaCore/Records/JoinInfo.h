#pragma once

#include "LectrovaCore/Records/ParticipantRole.h"
#include "LectrovaCore/Records/PublicWebinar.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lectrova {

// The service's answer to every way of joining.
struct JoinInfo {
    struct Participant {
        QString id;
        QString name;
        ParticipantRole role = ParticipantRole::attendee;
        bool operator==(const Participant&) const = default;
    };

    PublicWebinar webinar;
    Participant participant;
    std::optional<bool> askName;
    std::optional<QString> roomToken; // absent while a passcode is still needed, for instance
    bool passcodeRequired = false;
    QString roomsUrl;
    std::optional<bool> mediaConfigured; // only an explicit false means "no media"

    bool operator==(const JoinInfo&) const = default;
};

template <> JoinInfo::Participant fromJson<JoinInfo::Participant>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const JoinInfo::Participant& participant);
template <> JoinInfo fromJson<JoinInfo>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const JoinInfo& info);

} // namespace lectrova
