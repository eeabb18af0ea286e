#include "Lectrova/Presenters/Panes/ManageMenu.h"

#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaCore/Text/TextRules.h"

namespace lectrova {

namespace {

constexpr qsizetype shortestName = 2;

} // namespace

ManageMenu ManageMenu::of(const RoomParticipant& target, const RoomFacts& room)
{
    ManageMenu menu;
    menu.tooltip = QStringLiteral("Manage ") + target.name;
    menu.items = { Item::messagePrivately, Item::rename };
    const ParticipantRole role = target.role;
    if (role == ParticipantRole::attendee && (room.ownRole() == ParticipantRole::host || room.hostKey)) {
        menu.items.append(Item::inviteToPanel);
    }
    if (role != ParticipantRole::attendee && !target.isMuted) {
        menu.items.append(Item::mute);
    }
    if (role == ParticipantRole::panelist) {
        menu.items.append(Item::makeCohost);
    }
    if (role == ParticipantRole::cohost) {
        menu.items.append(Item::makePanelist);
    }
    if (role == ParticipantRole::cohost || role == ParticipantRole::panelist) {
        menu.items.append(Item::moveToAttendees);
    }
    menu.items.append(Item::remove);
    return menu;
}

QString ManageMenu::text(Item item)
{
    switch (item) {
    case Item::messagePrivately: return QStringLiteral("Message privately");
    case Item::rename: return QStringLiteral("Rename");
    case Item::inviteToPanel: return QStringLiteral("Invite to panel");
    case Item::mute: return QStringLiteral("Mute");
    case Item::makeCohost: return QStringLiteral("Make co-host");
    case Item::makePanelist: return QStringLiteral("Make panelist");
    case Item::moveToAttendees: return QStringLiteral("Move to attendees");
    case Item::remove: return QStringLiteral("Remove");
    }
    return {};
}

std::optional<QJsonObject> ManageMenu::command(Item item, const RoomParticipant& target)
{
    switch (item) {
    case Item::mute: return RoomCommand::mute(target.id);
    case Item::makeCohost: return RoomCommand::promote(target.id, QStringLiteral("cohost"));
    case Item::makePanelist: return RoomCommand::promote(target.id, QStringLiteral("panelist"));
    case Item::moveToAttendees: return RoomCommand::promote(target.id, QStringLiteral("attendee"));
    default: return std::nullopt;
    }
}

QString ManageMenu::renameTitle(const RoomParticipant& target)
{
    return QStringLiteral("Rename ") + target.name;
}

std::optional<QJsonObject> ManageMenu::rename(const RoomParticipant& target, const QString& newName)
{
    const QString name = TextRules::trimBlanks(newName);
    if (TextRules::characterCount(name) < shortestName) {
        return std::nullopt;
    }
    return RoomCommand::rename(target.id, name);
}

} // namespace lectrova
