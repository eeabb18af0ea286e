#pragma once

#include "LectrovaCore/Records/ParticipantRole.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// A participant's role as the views compare it: RoomRole.Host, RoomRole.Cohost, RoomRole.Panelist,
// RoomRole.Attendee.
namespace RoomRole {
Q_NAMESPACE
QML_ELEMENT

enum Value { Host, Cohost, Panelist, Attendee };
Q_ENUM_NS(Value)

[[nodiscard]] Value of(ParticipantRole role);
// The badge shown beside a name: "Host", "Co-host", "Panelist"; attendees have none (empty).
[[nodiscard]] QString badge(ParticipantRole role);

} // namespace RoomRole

} // namespace lectrova
