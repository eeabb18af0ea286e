#include "LectrovaCore/Room/RoomCommand.h"

#include "LectrovaCore/Text/DateTimeText.h"

#include <QJsonArray>

#include <algorithm>

namespace lectrova {

namespace {

QJsonObject typed(const char* type, std::initializer_list<QPair<QString, QJsonValue>> fields = {})
{
    QJsonObject command { { QStringLiteral("type"), QString::fromLatin1(type) } };
    for (const auto& [key, value] : fields) {
        command.insert(key, value);
    }
    return command;
}

QJsonArray texts(const QList<QString>& values)
{
    QJsonArray array;
    for (const QString& value : values) {
        array.append(value);
    }
    return array;
}

} // namespace

QJsonObject RoomCommand::mediaSession(const std::optional<QString>& sessionId)
{
    return typed("media:session",
        { { QStringLiteral("sessionId"), sessionId ? QJsonValue(*sessionId) : QJsonValue(QJsonValue::Null) } });
}

QJsonObject RoomCommand::mediaTracks(const QList<PublishedTrack>& tracks)
{
    QJsonArray array;
    for (const PublishedTrack& track : tracks) {
        array.append(track.json());
    }
    return typed("media:tracks", { { QStringLiteral("tracks"), array } });
}

QJsonObject RoomCommand::mediaState(bool muted, bool videoOn, bool screenSharing)
{
    return typed("media:state",
        { { QStringLiteral("isMuted"), muted }, { QStringLiteral("isVideoOn"), videoOn },
            { QStringLiteral("isScreenSharing"), screenSharing } });
}

QJsonObject RoomCommand::chatSend(const QString& body, const QUuid& clientId, const std::optional<QString>& toId)
{
    QJsonObject command = typed("chat:send",
        { { QStringLiteral("body"), body },
            { QStringLiteral("clientId"), clientId.toString(QUuid::WithoutBraces).toUpper() } });
    if (toId) {
        command.insert(QStringLiteral("toId"), *toId);
    }
    return command;
}

QJsonObject RoomCommand::chatDelete(const QString& messageId)
{
    return typed("chat:delete", { { QStringLiteral("messageId"), messageId } });
}

QJsonObject RoomCommand::pin(const QString& messageId, bool pinned)
{
    return typed("host:pin", { { QStringLiteral("messageId"), messageId }, { QStringLiteral("pinned"), pinned } });
}

QJsonObject RoomCommand::chatMode(const QString& mode)
{
    return typed("host:chat-mode", { { QStringLiteral("mode"), mode } });
}

QJsonObject RoomCommand::aiChat(const QString& mode, const QString& audience)
{
    return typed("host:ai-chat", { { QStringLiteral("mode"), mode }, { QStringLiteral("audience"), audience } });
}

QJsonObject RoomCommand::aiDraftDone(const QString& draftId)
{
    return typed("host:ai-draft-done", { { QStringLiteral("draftId"), draftId } });
}

QJsonObject RoomCommand::admit(const QString& participantId)
{
    return typed("host:admit", { { QStringLiteral("participantId"), participantId } });
}

QJsonObject RoomCommand::admitAll()
{
    return typed("host:admit-all");
}

QJsonObject RoomCommand::remove(const QString& participantId)
{
    return typed("host:remove", { { QStringLiteral("participantId"), participantId } });
}

QJsonObject RoomCommand::mute(const QString& participantId)
{
    return typed("host:mute", { { QStringLiteral("participantId"), participantId } });
}

QJsonObject RoomCommand::promote(const QString& participantId, const QString& role)
{
    return typed(
        "host:promote", { { QStringLiteral("participantId"), participantId }, { QStringLiteral("role"), role } });
}

QJsonObject RoomCommand::rename(const QString& participantId, const QString& name)
{
    return typed(
        "participant:rename", { { QStringLiteral("participantId"), participantId }, { QStringLiteral("name"), name } });
}

QJsonObject RoomCommand::raiseHand()
{
    return typed("hand:raise");
}

QJsonObject RoomCommand::lowerHand()
{
    return typed("hand:lower");
}

QJsonObject RoomCommand::reaction(const QString& kind)
{
    return typed("reaction:send", { { QStringLiteral("reaction"), kind } });
}

QJsonObject RoomCommand::setting(const QString& key, const QJsonValue& value)
{
    return typed("host:settings", { { QStringLiteral("settings"), QJsonObject { { key, value } } } });
}

QJsonObject RoomCommand::broadcast(bool enabled)
{
    return typed("host:broadcast", { { QStringLiteral("enabled"), enabled } });
}

QJsonObject RoomCommand::voiceOver(bool enabled)
{
    return typed("host:voice-over", { { QStringLiteral("enabled"), enabled } });
}

QJsonObject RoomCommand::goLive()
{
    return typed("host:go-live", { { QStringLiteral("pauseVideo"), true } });
}

QJsonObject RoomCommand::returnToVideo(const QString& mode)
{
    return typed("host:return", { { QStringLiteral("mode"), mode } });
}

QJsonObject RoomCommand::recording(bool enabled, const QDateTime& startedAt)
{
    QJsonObject command = typed("host:recording", { { QStringLiteral("enabled"), enabled } });
    if (enabled) {
        command.insert(QStringLiteral("startedAt"), ISO8601::string(startedAt));
    }
    return command;
}

QJsonObject RoomCommand::ask(const QString& question, bool anonymous)
{
    return typed("qna:ask", { { QStringLiteral("question"), question }, { QStringLiteral("isAnonymous"), anonymous } });
}

QJsonObject RoomCommand::upvote(const QString& questionId)
{
    return typed("qna:upvote", { { QStringLiteral("questionId"), questionId } });
}

QJsonObject RoomCommand::answer(const QString& questionId, const QString& answer)
{
    return typed(
        "host:qna-answer", { { QStringLiteral("questionId"), questionId }, { QStringLiteral("answer"), answer } });
}

QJsonObject RoomCommand::dismiss(const QString& questionId)
{
    return typed("host:qna-dismiss", { { QStringLiteral("questionId"), questionId } });
}

QJsonObject RoomCommand::pollLaunch(const QString& question, const QList<QString>& options, bool showResults,
    bool allowMultiple, QList<int> correctOptions, qint64 durationSeconds)
{
    QJsonObject command = typed("host:poll:launch",
        { { QStringLiteral("question"), question }, { QStringLiteral("options"), texts(options) },
            { QStringLiteral("showResults"), showResults }, { QStringLiteral("allowMultiple"), allowMultiple } });
    if (!correctOptions.isEmpty()) {
        std::sort(correctOptions.begin(), correctOptions.end());
        QJsonArray positions;
        for (const int position : std::as_const(correctOptions)) {
            positions.append(position);
        }
        command.insert(QStringLiteral("correctOptions"), positions);
    }
    if (durationSeconds > 0) {
        command.insert(QStringLiteral("durationSeconds"), durationSeconds);
    }
    return command;
}

QJsonObject RoomCommand::pollEnd()
{
    return typed("host:poll:end");
}

QJsonObject RoomCommand::pollReveal()
{
    return typed("host:poll:reveal");
}

QJsonObject RoomCommand::vote(const QList<QString>& optionIds)
{
    return typed("poll:vote", { { QStringLiteral("optionIds"), texts(optionIds) } });
}

QJsonObject RoomCommand::pollSetLaunch(const PollSet& set)
{
    return typed("host:pollset:launch", { { QStringLiteral("set"), set.json() } });
}

QJsonObject RoomCommand::pollSetEnd()
{
    return typed("host:pollset:end");
}

QJsonObject RoomCommand::pollSetShare(bool shared)
{
    return typed("host:pollset:share", { { QStringLiteral("shared"), shared } });
}

QJsonObject RoomCommand::pollSetSubmit(const QList<PollSetAnswer>& answers)
{
    QJsonArray array;
    for (const PollSetAnswer& answer : answers) {
        array.append(answer.json());
    }
    return typed("pollset:submit", { { QStringLiteral("answers"), array } });
}

} // namespace lectrova
