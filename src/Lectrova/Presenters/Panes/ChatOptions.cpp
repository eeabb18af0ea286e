/*
 * Turns the room's current state into the pickers of the chat options popover, and turns a choice
 * made there back into a room command. The pickers are rebuilt from the snapshot each time, with
 * fixed fallbacks where it lacks a value, so they show what the room reports rather than what was
 * last clicked.
 */
#include "Lectrova/Presenters/Panes/ChatOptions.h"

#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

QString ChatOptions::chatMode(const RoomFacts& room)
{
    return room.state.snapshot ? room.state.snapshot->chatMode : QStringLiteral("everyone");
}

qint64 ChatOptions::slowModeSeconds(const RoomFacts& room)
{
    constexpr qint64 unset = 3;
    // The fallback covers two cases: no snapshot yet, and a snapshot that carries no cooldown.
    return room.state.snapshot ? room.state.snapshot->chatCooldownSeconds.value_or(unset) : unset;
}

QString ChatOptions::aiMode(const RoomFacts& room)
{
    const auto& snapshot = room.state.snapshot;
    return snapshot && snapshot->aiChat ? snapshot->aiChat->mode : QStringLiteral("off");
}

QString ChatOptions::aiAudience(const RoomFacts& room)
{
    const auto& snapshot = room.state.snapshot;
    return snapshot && snapshot->aiChat ? snapshot->aiChat->audience : QStringLiteral("private");
}

QList<qint64> ChatOptions::slowModeChoices()
{
    return { 0, 3, 5, 10, 30, 60, 120 };
}

ChatOptions ChatOptions::of(const RoomFacts& room)
{
    ChatOptions options;
    options.whoCanChat = Picker::of(QStringLiteral("Who can chat"),
        { { QStringLiteral("Everyone"), QStringLiteral("everyone") },
            { QStringLiteral("Hosts only"), QStringLiteral("hosts_only") },
            { QStringLiteral("Off"), QStringLiteral("disabled") } },
        chatMode(room));

    // The empty id stands for the whole room and matches an empty chat recipient.
    QList<Picker::Choice> people { { everyone, QString() } };
    if (room.state.snapshot) {
        for (const RoomParticipant& p : room.state.snapshot->roster) {
            if (offers(room, p)) {
                people.append({ p.name, p.id });
            }
        }
    }
    options.sendTo = Picker::of(QStringLiteral("Send to"), people, room.chatTo);

    QList<Picker::Choice> waits;
    for (const qint64 seconds : slowModeChoices()) {
        // Only the label is text: 30 reads "30s" but its value stays the number 30, which the
        // command later reads as an integer.
        waits.append({ seconds == 0 ? QStringLiteral("Off") : QString::number(seconds) + QLatin1Char('s'), seconds });
    }
    options.slowMode = Picker::of(QStringLiteral("Chat slow mode"), waits, slowModeSeconds(room));

    options.aiReplies = Picker::of(QStringLiteral("AI replies"),
        { { QStringLiteral("Off"), QStringLiteral("off") },
            { QStringLiteral("Suggest replies for me to send"), QStringLiteral("draft") },
            { QStringLiteral("Reply automatically"), QStringLiteral("auto") } },
        aiMode(room));
    const auto& snapshot = room.state.snapshot;
    // Read from the snapshot, so choosing automatic replies does not show this picker until the
    // room reports the mode "auto".
    if (snapshot && snapshot->aiChat && snapshot->aiChat->mode == QLatin1String("auto")) {
        options.autoAudience = Picker::of(QStringLiteral("Automatic replies go to"),
            { { QStringLiteral("Only the person who asked"), QStringLiteral("private") },
                { QStringLiteral("Everyone"), QStringLiteral("public") } },
            aiAudience(room));
    }
    return options;
}

bool ChatOptions::offers(const RoomFacts& room, const RoomParticipant& participant)
{
    // A participant without a waiting flag counts as admitted.
    return !room.isMe(participant.id) && !participant.waiting.value_or(false);
}

std::optional<QJsonObject> ChatOptions::command(Control control, const QJsonValue& value, const RoomFacts& room)
{
    switch (control) {
    case Control::whoCanChat: return RoomCommand::chatMode(value.toString());
    case Control::slowMode: return RoomCommand::setting(QStringLiteral("chatCooldownSeconds"), value.toInteger());
    // The AI command carries mode and audience together, so a change of one has to restate the
    // other. Here the current audience goes along; the audience picker exists only in automatic
    // mode, so it restates "auto".
    case Control::aiReplies: return RoomCommand::aiChat(value.toString(), aiAudience(room));
    case Control::autoAudience: return RoomCommand::aiChat(QStringLiteral("auto"), value.toString());
    case Control::sendTo: break;
    }
    return std::nullopt;
}

} // namespace lectrova
