#pragma once

#include "Lectrova/Presenters/Panes/Picker.h"
#include "Lectrova/Presenters/Room/RoomFacts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The chat options popover of moderators: who may chat, whom the viewer's own messages go to, the slow mode and
// the AI replies. Each choice but "Send to" sends one command; "Send to" sets the room's chat recipient.
struct ChatOptions {
    enum class Control { whoCanChat, sendTo, slowMode, aiReplies, autoAudience };

    Picker whoCanChat;
    Picker sendTo;
    Picker slowMode;
    Picker aiReplies;
    std::optional<Picker> autoAudience; // once the room confirms automatic replies
    static inline const QString note = QStringLiteral("Attaching a file is in the web room for now.");
    // The first choice of "Send to"; the participants follow in the roster's order.
    static inline const QString everyone = QStringLiteral("Everyone in the room");

    [[nodiscard]] static ChatOptions of(const RoomFacts& room);
    // Whether "Send to" offers this participant of the roster: anyone but the viewer and the waiting room.
    [[nodiscard]] static bool offers(const RoomFacts& room, const RoomParticipant& participant);
    // The command a choice sends; none for "Send to", which only points the chat elsewhere.
    [[nodiscard]] static std::optional<QJsonObject> command(
        Control control, const QJsonValue& value, const RoomFacts& room);

    // The values the chat controls read, with what they read when the room says nothing.
    [[nodiscard]] static QString chatMode(const RoomFacts& room); // "everyone"
    [[nodiscard]] static qint64 slowModeSeconds(const RoomFacts& room); // 3
    [[nodiscard]] static QString aiMode(const RoomFacts& room); // "off"
    [[nodiscard]] static QString aiAudience(const RoomFacts& room); // "private"
    // 0 (off), then the six waits a moderator can choose, in seconds.
    [[nodiscard]] static QList<qint64> slowModeChoices();
};

} // namespace lectrova
