#include "LectrovaCore/Room/RoomClosure.h"

namespace lectrova {

RoomClosure RoomClosure::fromCode(int code)
{
    switch (code) {
    case 1000: return left;
    case 4001: return tokenRejected;
    case 4002: return replaced;
    case 4003: return removed;
    case 4004: return ended;
    case 4005: return full;
    default: return lost;
    }
}

QString RoomClosure::message() const
{
    switch (m_case) {
    case left: return QStringLiteral("You left the webinar.");
    case replaced: return QStringLiteral("You joined this webinar from another window or device.");
    case removed: return QStringLiteral("The host removed you from this webinar.");
    case ended: return QStringLiteral("This webinar has ended.");
    case tokenRejected: return QStringLiteral("Your pass to this webinar expired. Join again.");
    case full: return QStringLiteral("This webinar is full. Trying again shortly.");
    case lost: break;
    }
    return QStringLiteral("Connection lost. Reconnecting.");
}

} // namespace lectrova
