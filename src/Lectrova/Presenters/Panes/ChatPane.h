#pragma once

#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The chat pane: the messages, the pin, the composer and, for moderators, the chat's status and the replies the
// AI drafted. The composer's own text and focus stay with the view.
struct ChatPane {
    enum class MenuItem { messagePrivately, pin, unpin, remove };

    struct MessageRow {
        RoomChatMessage message;
        // Moderators message a sender privately by the name; never themselves or a message without a sender.
        std::optional<QString> senderTooltip;
        bool underlined = false; // the sender is the private target
        std::optional<QString> badge;
        std::optional<QString> privately; // "privately to " and the recipient's name
        QList<MenuItem> menu; // none: the row has no menu
    };

    struct Pinned {
        QString id;
        QString text; // "Name: body"
        bool unpin = false; // moderators take it down from the banner
    };

    enum class DraftChoice { sendPrivately, sendToEveryone, discard };

    // One click on an AI draft card: a chat message first (through the room's chat sending, which drops a blank
    // one), then the command that retires the draft.
    struct DraftStep {
        std::optional<QString> text;
        std::optional<QString> toId;
        QJsonObject done;
    };

    // What sending the composer does: either the notice that the private target has left (the target is cleared
    // and the draft kept), or the text handed to the room's chat sending and the draft emptied.
    struct SendStep {
        std::optional<QString> notice;
        bool clearTarget = false;
        std::optional<QString> text;
        std::optional<QString> toId;
        bool clearDraft = false;
    };

    std::optional<QString> status; // moderators' header
    std::optional<Pinned> pinned;
    QList<MessageRow> messages;
    std::optional<QString> empty; // "No messages yet. Say hello!"
    std::optional<QString> chatOff; // replaces the drafts, the private target and the composer
    QList<AiChatDraft> drafts; // moderators only
    std::optional<QString> privateTarget; // "Private to " and the name, while the target is in the roster
    QString placeholder;
    std::optional<QString> error; // the room server's last error

    [[nodiscard]] static ChatPane of(const RoomFacts& room);
    // All of the pane but its message rows, which a list keeps in step with the chat one message at a time.
    [[nodiscard]] static ChatPane withoutMessages(const RoomFacts& room);
    // The same with the banner given, as pinnedOf() read it from the same chat and role.
    [[nodiscard]] static ChatPane withoutMessages(const RoomFacts& room, const std::optional<Pinned>& pinned);
    // The banner of the first pinned message.
    [[nodiscard]] static std::optional<Pinned> pinnedOf(const RoomFacts& room);
    // One message's row as the viewer sees it.
    [[nodiscard]] static MessageRow rowOf(const RoomFacts& room, const RoomChatMessage& message);

    [[nodiscard]] static QString menuText(MenuItem item, const RoomChatMessage& message);
    // Pinning and deleting send a command; messaging privately points the chat at the sender instead.
    [[nodiscard]] static std::optional<QJsonObject> command(MenuItem item, const RoomChatMessage& message);

    // The send button: something other than blanks typed. Return sends whatever the draft holds.
    [[nodiscard]] static bool canSend(const QString& draft);
    [[nodiscard]] static SendStep send(const RoomFacts& room, const QString& draft);

    [[nodiscard]] static QString draftTitle(const AiChatDraft& draft);
    [[nodiscard]] static DraftStep draftStep(const AiChatDraft& draft, DraftChoice choice);
};

} // namespace lectrova
