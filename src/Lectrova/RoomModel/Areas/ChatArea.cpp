/*
 * Presents the chat part of the room state as two list models and a set of plain properties. The
 * models are brought up to date by comparing the state with copies of what was last shown, while
 * the plain properties are read from the room at each call. The target and the seen count are
 * stored in the room itself, so the setters only pass values on. Without a snapshot the lists are
 * empty and the getters that read it fall back to defaults.
 */
#include "Lectrova/RoomModel/Areas/ChatArea.h"

#include "Lectrova/Lists/RecordRows.h"
#include "Lectrova/Lists/RoomLists.h"
#include "Lectrova/RoomModel/RoomModel.h"

namespace lectrova {

ChatArea::ChatArea(RoomModel& room)
    : RoomArea(room)
    , m_messages(ChatRow::makeModel())
    , m_drafts(RoomLists::drafts())
{
    // Of the room state: the messages, the viewer, the chat's settings and drafts, and the private target's name.
    using Part = RoomModel::Part;
    followParts((Part::chat | Part::me | Part::settings | Part::roster).toInt());
    follow(&room, &RoomModel::chatToChanged);
    follow(&room, &RoomModel::chatSeenChanged);
    update();
}

ChatArea::~ChatArea() = default;

void ChatArea::syncLists()
{
    const auto& snapshot = m_room.state().snapshot;
    const RecordList<RoomChatMessage> chat = snapshot ? snapshot->chat : RecordList<RoomChatMessage>();
    const QString ownId = snapshot ? snapshot->me.id : QString();
    // The viewer's id is compared too, because each row stores whether its message is the viewer's
    // own, and that can change while the messages stay the same.
    if (chat != m_shownChat || ownId != m_shownOwnId) {
        const bool synced = snapshot.has_value();
        const auto row = [&](const RoomChatMessage& message) {
            // Without a snapshot ownId is empty; synced keeps an empty sender id from matching it.
            return ChatRow { message, synced && message.senderId == ownId };
        };
        if (ownId == m_shownOwnId) {
            // Works from the difference between the old and the new chat, so m_shownChat must
            // still describe the rows at this point. That is why it is assigned only afterwards.
            followRecords(*m_messages, m_shownChat, chat, KeepEvery(), row);
        } else {
            // Another viewer id changes the "own" of rows anywhere in the list.
            m_messages->setRows(rowsOf(chat, KeepEvery(), row));
        }
        m_shownChat = chat;
        m_shownOwnId = ownId;
    }
    const std::optional<QList<AiChatDraft>> drafts = snapshot ? snapshot->aiDrafts : std::nullopt;
    // Compares the optionals, so a change from unset to an empty list counts as a change although
    // both give no rows.
    if (drafts != m_shownDrafts) {
        m_drafts->setRows(drafts.value_or(QList<AiChatDraft>()));
        m_shownDrafts = drafts;
    }
}

KeyedListModel* ChatArea::messages() const
{
    return m_messages.get();
}

KeyedListModel* ChatArea::drafts() const
{
    return m_drafts.get();
}

QString ChatArea::chatTo() const
{
    return m_room.chatTo();
}

void ChatArea::setChatTo(const QString& participantId)
{
    m_room.setChatTo(participantId);
}

int ChatArea::chatSeen() const
{
    return m_room.chatSeen();
}

void ChatArea::setChatSeen(int seen)
{
    m_room.setChatSeen(seen);
}

int ChatArea::unreadChat() const
{
    return m_room.unreadChat();
}

int ChatArea::messageCount() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot ? static_cast<int>(snapshot->chat.size()) : 0;
}

QString ChatArea::chatMode() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot ? snapshot->chatMode : QString();
}

QVariant ChatArea::cooldownSeconds() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->chatCooldownSeconds ? QVariant(*snapshot->chatCooldownSeconds) : QVariant();
}

// A room that sends no AI settings reads as "off", the same as one without a snapshot.
QString ChatArea::aiMode() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->aiChat ? snapshot->aiChat->mode : QStringLiteral("off");
}

QString ChatArea::aiAudience() const
{
    const auto& snapshot = m_room.state().snapshot;
    return snapshot && snapshot->aiChat ? snapshot->aiChat->audience : QStringLiteral("private");
}

// The pointer leads into the snapshot's own chat, not into the cached copy, so it must not be kept
// past a change of the room state. The callers copy one field out at once.
const RoomChatMessage* ChatArea::pinned() const
{
    const auto& snapshot = m_room.state().snapshot;
    if (!snapshot) {
        return nullptr;
    }
    const RecordList<RoomChatMessage>& chat = snapshot->chat;
    // m_pinnedAt is unset before the first search, -1 when nothing is pinned, otherwise an index.
    // Testing it first matters for an empty chat, which could equal the initial m_pinnedOf and
    // leave the last line reading an unset optional.
    if (!m_pinnedAt || chat != m_pinnedOf) {
        m_pinnedAt = -1;
        qsizetype at = 0;
        for (const RoomChatMessage& message : chat) {
            if (message.isPinned == true) {
                m_pinnedAt = at;
                break;
            }
            ++at;
        }
        m_pinnedOf = chat;
    }
    return *m_pinnedAt >= 0 ? &chat.at(*m_pinnedAt) : nullptr;
}

QString ChatArea::pinnedId() const
{
    const RoomChatMessage* message = pinned();
    return message ? message->id : QString();
}

QString ChatArea::pinnedSender() const
{
    const RoomChatMessage* message = pinned();
    return message ? message->senderName : QString();
}

QString ChatArea::pinnedBody() const
{
    const RoomChatMessage* message = pinned();
    return message ? message->body : QString();
}

QString ChatArea::privateTargetName() const
{
    const auto& snapshot = m_room.state().snapshot;
    if (!snapshot || m_room.chatTo().isEmpty()) {
        return {};
    }
    // The target may have left the roster while chatTo still holds the id; the name is then empty
    // although the target is still set.
    const RoomParticipant* target = snapshot->roster.findId(m_room.chatTo());
    return target ? target->name : QString();
}

} // namespace lectrova
