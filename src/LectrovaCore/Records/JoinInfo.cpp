/*
 * Converts the answer to a join request, with the participant nested in it, between JSON and
 * records. Reading a JoinInfo relies on the converters of its parts, so a fault in the webinar or
 * participant fails the whole answer.
 */
#include "LectrovaCore/Records/JoinInfo.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> JoinInfo::Participant fromJson<JoinInfo::Participant>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    JoinInfo::Participant participant;
    participant.id = r.required<QString>(QStringLiteral("id"));
    participant.name = r.required<QString>(QStringLiteral("name"));
    // The role goes through its own converter, so a text outside the four known roles is an error
    // and never falls back to the record's default, attendee.
    participant.role = r.required<ParticipantRole>(QStringLiteral("role"));
    return participant;
}

QJsonObject toJson(const JoinInfo::Participant& participant)
{
    return JsonWriter()
        .put(QStringLiteral("id"), participant.id)
        .put(QStringLiteral("name"), participant.name)
        .put(QStringLiteral("role"), participant.role)
        .object();
}

template <> JoinInfo fromJson<JoinInfo>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    JoinInfo info;
    info.webinar = r.required<PublicWebinar>(QStringLiteral("webinar"));
    info.participant = r.required<JoinInfo::Participant>(QStringLiteral("participant"));
    info.askName = r.optional<bool>(QStringLiteral("askName"));
    // Absence is a normal state here, so the token must be tested before use; passcodeRequired
    // below is read on its own, not worked out from it.
    info.roomToken = r.optional<QString>(QStringLiteral("roomToken"));
    info.passcodeRequired = r.required<bool>(QStringLiteral("passcodeRequired"));
    info.roomsUrl = r.required<QString>(QStringLiteral("roomsUrl"));
    // Keeps three states apart: true, false and not stated. Reading it with a default of false
    // would turn "not stated" into "no media".
    info.mediaConfigured = r.optional<bool>(QStringLiteral("mediaConfigured"));
    return info;
}

QJsonObject toJson(const JoinInfo& info)
{
    return JsonWriter()
        .put(QStringLiteral("webinar"), info.webinar)
        .put(QStringLiteral("participant"), info.participant)
        .put(QStringLiteral("askName"), info.askName)
        .put(QStringLiteral("roomToken"), info.roomToken)
        .put(QStringLiteral("passcodeRequired"), info.passcodeRequired)
        .put(QStringLiteral("roomsUrl"), info.roomsUrl)
        .put(QStringLiteral("mediaConfigured"), info.mediaConfigured)
        .object();
}

} // namespace lectrova
