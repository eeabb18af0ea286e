#include "Lectrova/Lists/RoomRole.h"

namespace lectrova::RoomRole {

Value of(ParticipantRole role)
{
    switch (role) {
    case ParticipantRole::host: return Host;
    case ParticipantRole::cohost: return Cohost;
    case ParticipantRole::panelist: return Panelist;
    case ParticipantRole::attendee: return Attendee;
    }
    return Attendee;
}

QString badge(ParticipantRole role)
{
    return role == ParticipantRole::attendee ? QString() : label(role);
}

} // namespace lectrova::RoomRole
