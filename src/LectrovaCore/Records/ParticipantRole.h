#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace lectrova {

// The role of a person in a webinar. In JSON a role is one of exactly four strings.
enum class ParticipantRole { host, cohost, panelist, attendee };

// Exact, case-sensitive match of the JSON text; anything else is no role.
[[nodiscard]] std::optional<ParticipantRole> participantRoleFromText(const QString& text);
[[nodiscard]] QString jsonText(ParticipantRole role);
[[nodiscard]] QString label(ParticipantRole role);
[[nodiscard]] bool isModerator(ParticipantRole role);
[[nodiscard]] bool isStaff(ParticipantRole role);

template<> ParticipantRole fromJson<ParticipantRole>(const QJsonValue& value, const QString& path);
QJsonValue toJson(ParticipantRole role);

inline size_t qHash(ParticipantRole role, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(role), seed);
}

} // namespace lectrova
