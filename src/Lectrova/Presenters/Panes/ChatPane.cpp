/*
 * Derives what the chat pane shows from the room's facts, and turns the viewer's actions into
 * commands or into steps for the caller to carry out. Message rows are built separately from the
 * rest of the pane, so the surroundings can be made without going through every row. Nothing is
 * sent or changed here: sending and answering a draft return a description of what to do. Much of
 * the result depends on whether the viewer is a moderator.
 */
#include "Lectrova/Presenters/Panes/ChatPane.h"

#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaCore/Text/TextRules.h"

#include <algorithm>

namespace lectrova {

namespace {

bool pinnedMessage(const RoomChatMessage& message)
{
    return message.isPinned.value_or(false);
}

// A sender the viewer can message privately: a moderator looking at someone else's message with a sender.
bool canMessageSender(const RoomFacts& room, const RoomChatMessage& message)
{
    return room.moderator() && message.senderId && !message.senderId->isEmpty() && !room.isMe(*message.senderId);
}

std::optional<RoomParticipant> inRoster(const RoomFacts& room, const QString& id)
{
    if (!room.state.snapshot) {
        return std::nullopt;
    }
    for (const RoomParticipant& p : room.state.snapshot->roster) {
        if (p.id == id) {
            return p;
        }
    }
    return std::nullopt;
}

QString statusOf(const QString& mode)
{
    if (mode == QLatin1String("disabled")) {
        return QStringLiteral("Chat is off for attendees");
    }
    if (mode == QLatin1String("hosts_only")) {
        return QStringLiteral("Attendees write to hosts only");
    }
    // Also the answer for an empty mode, which is what the pane passes before there is a snapshot.
    return QStringLiteral("Everyone can chat");
}

} // namespace

ChatPane::MessageRow ChatPane::rowOf(const RoomFacts& room, const RoomChatMessage& message)
{
    MessageRow row;
    row.message = message;
    const bool messageSender = canMessageSender(room, message);
    if (messageSender) {
        row.senderTooltip = QStringLiteral("Message ") + message.senderName + QStringLiteral(" privately");
        // Reading the sender's id is valid here because the test above is true only when the
        // message has one.
        row.underlined = room.chatTo == *message.senderId;
        row.menu.append(MenuItem::messagePrivately);
    }
    if (isStaff(message.senderRole)) {
        row.badge = label(message.senderRole);
    }
    if (message.toName) {
        row.privately = QStringLiteral("privately to ") + *message.toName;
    }
    if (room.moderator()) {
        // Menu entries are appended in display order: the private message, then pin or unpin, then
        // delete.
        row.menu.append(pinnedMessage(message) ? MenuItem::unpin : MenuItem::pin);
    }
    // Attendees may delete their own messages; moderators may delete anyone's, including those
    // without a sender id.
    if (room.moderator() || (message.senderId && room.isMe(*message.senderId))) {
        row.menu.append(MenuItem::remove);
    }
    return row;
}

ChatPane ChatPane::of(const RoomFacts& room)
{
    ChatPane pane = withoutMessages(room);
    // The chat is read twice, once for the pin and once for the rows.
    if (const auto& snapshot = room.state.snapshot) {
        for (const RoomChatMessage& message : snapshot->chat) {
            pane.messages.append(rowOf(room, message));
        }
    }
    return pane;
}

std::optional<ChatPane::Pinned> ChatPane::pinnedOf(const RoomFacts& room)
{
    if (const auto& snapshot = room.state.snapshot) {
        for (const RoomChatMessage& message : snapshot->chat) {
            // The first pinned message in chat order wins; later pins are not shown.
            if (pinnedMessage(message)) {
                return Pinned { message.id, message.senderName + QStringLiteral(": ") + message.body,
                    room.moderator() };
            }
        }
    }
    return std::nullopt;
}

ChatPane ChatPane::withoutMessages(const RoomFacts& room)
{
    return withoutMessages(room, pinnedOf(room));
}

// Takes the pinned message ready-made, so a caller that already has it spares the search through
// the chat.
ChatPane ChatPane::withoutMessages(const RoomFacts& room, const std::optional<Pinned>& pinned)
{
    ChatPane pane;
    const auto& snapshot = room.state.snapshot;
    // Without a snapshot the mode is empty and matches neither restriction below, so the pane
    // reads as an open chat.
    const QString mode = snapshot ? snapshot->chatMode : QString();
    if (room.moderator()) {
        pane.status = statusOf(mode);
    }
    pane.pinned = pinned;
    if (!snapshot || snapshot->chat.isEmpty()) {
        pane.empty = QStringLiteral("No messages yet. Say hello!");
    }
    // An attendee facing a closed chat gets the notice instead of drafts and a private target. A
    // moderator takes the other branch even when chat is off.
    if (mode == QLatin1String("disabled") && !room.moderator()) {
        pane.chatOff = QStringLiteral("The host has turned chat off.");
    } else {
        if (room.moderator() && snapshot && snapshot->aiDrafts) {
            pane.drafts = *snapshot->aiDrafts;
        }
        if (!room.chatTo.isEmpty()) {
            // When the recipient is no longer in the roster the target line stays unset, though
            // the placeholder below still says the message is private.
            if (const auto target = inRoster(room, room.chatTo)) {
                pane.privateTarget = QStringLiteral("Private to ") + target->name;
            }
        }
    }
    if (!room.chatTo.isEmpty()) {
        pane.placeholder = QStringLiteral("Private message…");
    } else if (mode == QLatin1String("hosts_only") && !room.moderator()) {
        pane.placeholder = QStringLiteral("Message the host and co-hosts…");
    } else {
        pane.placeholder = QStringLiteral("Type a message…");
    }
    pane.error = room.state.lastError;
    return pane;
}

QString ChatPane::menuText(MenuItem item, const RoomChatMessage& message)
{
    switch (item) {
    case MenuItem::messagePrivately:
        return QStringLiteral("Message ") + message.senderName + QStringLiteral(" privately");
    case MenuItem::pin: return QStringLiteral("Pin for everyone");
    case MenuItem::unpin: return QStringLiteral("Unpin");
    case MenuItem::remove: return QStringLiteral("Delete message");
    }
    return {};
}

std::optional<QJsonObject> ChatPane::command(MenuItem item, const RoomChatMessage& message)
{
    switch (item) {
    case MenuItem::pin: return RoomCommand::pin(message.id, true);
    case MenuItem::unpin: return RoomCommand::pin(message.id, false);
    case MenuItem::remove: return RoomCommand::chatDelete(message.id);
    case MenuItem::messagePrivately: break;
    }
    // A private message is only a change of recipient, so it has no command of its own.
    return std::nullopt;
}

bool ChatPane::canSend(const QString& draft)
{
    return !TextRules::trimBlanks(draft).isEmpty();
}

ChatPane::SendStep ChatPane::send(const RoomFacts& room, const QString& draft)
{
    SendStep step;
    // Checked at the moment of sending, since the recipient may have left while the viewer typed.
    // The step then carries no text and does not clear the draft, so the words are not lost, and
    // the message does not go to everyone instead. Without a snapshot nobody can be found, so a
    // private message is held back then too.
    if (!room.chatTo.isEmpty() && !inRoster(room, room.chatTo)) {
        step.notice = QStringLiteral("That person has left the webinar. Your private message was not sent.");
        step.clearTarget = true;
        return step;
    }
    // The text goes out as typed, blanks included; a draft of blanks is held back by canSend, not
    // here.
    step.text = draft;
    if (!room.chatTo.isEmpty()) {
        step.toId = room.chatTo;
    }
    step.clearDraft = true;
    return step;
}

QString ChatPane::draftTitle(const AiChatDraft& draft)
{
    return QStringLiteral("Suggested reply to ") + draft.toName;
}

ChatPane::DraftStep ChatPane::draftStep(const AiChatDraft& draft, DraftChoice choice)
{
    DraftStep step;
    // Set for every choice, so a sent suggestion is closed in the room just as a discarded one is.
    step.done = RoomCommand::aiDraftDone(draft.id);
    if (choice != DraftChoice::discard) {
        step.text = draft.reply;
        // Without this choice the recipient stays unset, whoever the suggestion was written for.
        if (choice == DraftChoice::sendPrivately) {
            step.toId = draft.toId;
        }
    }
    return step;
}

} // namespace lectrova
