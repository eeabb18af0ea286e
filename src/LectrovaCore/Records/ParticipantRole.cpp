/*
 * Maps participant roles to and from their JSON text, gives the text shown to people, and groups
 * roles by rights. Reading and writing JSON both rest on the pair participantRoleFromText and
 * jsonText, which must list the same words.
 */
#include "LectrovaCore/Records/ParticipantRole.h"

namespace lectrova {

std::optional<ParticipantRole> participantRoleFromText(const QString& text)
{
    if (text == QLatin1String("host")) {
        return ParticipantRole::host;
    }
    if (text == QLatin1String("cohost")) {
        return ParticipantRole::cohost;
    }
    if (text == QLatin1String("panelist")) {
        return ParticipantRole::panelist;
    }
    if (text == QLatin1String("attendee")) {
        return ParticipantRole::attendee;
    }
    // "Host" and the empty string end here too, as the match is exact.
    return std::nullopt;
}

QString jsonText(ParticipantRole role)
{
    // There is no default branch, so compilers can warn when a new role is not handled.
    switch (role) {
    case ParticipantRole::host: return QStringLiteral("host");
    case ParticipantRole::cohost: return QStringLiteral("cohost");
    case ParticipantRole::panelist: return QStringLiteral("panelist");
    case ParticipantRole::attendee: return QStringLiteral("attendee");
    }
    // Reached only by a value outside the enumeration, and gives a null string.
    return {};
}

// For display only: "Co-host" would not be read back as a role.
QString label(ParticipantRole role)
{
    switch (role) {
    case ParticipantRole::host: return QStringLiteral("Host");
    case ParticipantRole::cohost: return QStringLiteral("Co-host");
    case ParticipantRole::panelist: return QStringLiteral("Panelist");
    case ParticipantRole::attendee: return QStringLiteral("Attendee");
    }
    return {};
}

bool isModerator(ParticipantRole role)
{
    return role == ParticipantRole::host || role == ParticipantRole::cohost;
}

bool isStaff(ParticipantRole role)
{
    // Defined by exclusion, so a panelist is staff without being a moderator, and a newly added
    // role would count as staff at once.
    return role != ParticipantRole::attendee;
}

template<>
ParticipantRole fromJson<ParticipantRole>(const QJsonValue& value, const QString& path)
{
    const QString text = fromJson<QString>(value, path);
    const auto role = participantRoleFromText(text);
    if (!role) {
        // The error carries the JSON path and the text found, so the bad value can be located.
        throw DecodingError(path, QStringLiteral("unknown role \"%1\"").arg(text));
    }
    return *role;
}

QJsonValue toJson(ParticipantRole role)
{
    return jsonText(role);
}

} // namespace lectrova
