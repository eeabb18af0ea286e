#pragma once

#include "LectrovaCore/Records/PollSet.h"
#include "LectrovaCore/Records/PollSetAnswer.h"
#include "LectrovaCore/Room/Records/PublishedTrack.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace lectrova {

// The commands the client sends to the room server: one JSON object each, its "type" first among its keys. The one
// place where their keys and values are written; a key the server expects as null is written as JSON null, never
// left out. Texts are sent as given: trimming and the checks before sending belong to the callers.
class RoomCommand {
public:
    RoomCommand() = delete;

    // Own media, announced after every change.
    [[nodiscard]] static QJsonObject mediaSession(const std::optional<QString>& sessionId);
    [[nodiscard]] static QJsonObject mediaTracks(const QList<PublishedTrack>& tracks);
    [[nodiscard]] static QJsonObject mediaState(bool muted, bool videoOn, bool screenSharing);

    // Chat.
    [[nodiscard]] static QJsonObject chatSend(
        const QString& body, const QUuid& clientId, const std::optional<QString>& toId = std::nullopt);
    [[nodiscard]] static QJsonObject chatDelete(const QString& messageId);
    [[nodiscard]] static QJsonObject pin(const QString& messageId, bool pinned);
    [[nodiscard]] static QJsonObject chatMode(const QString& mode);
    [[nodiscard]] static QJsonObject aiChat(const QString& mode, const QString& audience);
    [[nodiscard]] static QJsonObject aiDraftDone(const QString& draftId);

    // People.
    [[nodiscard]] static QJsonObject admit(const QString& participantId);
    [[nodiscard]] static QJsonObject admitAll();
    [[nodiscard]] static QJsonObject remove(const QString& participantId);
    [[nodiscard]] static QJsonObject mute(const QString& participantId);
    // `role`: "cohost", "panelist" or "attendee".
    [[nodiscard]] static QJsonObject promote(const QString& participantId, const QString& role);
    [[nodiscard]] static QJsonObject rename(const QString& participantId, const QString& name);
    [[nodiscard]] static QJsonObject raiseHand();
    [[nodiscard]] static QJsonObject lowerHand();
    [[nodiscard]] static QJsonObject reaction(const QString& kind);

    // The room: one setting at a time ({"settings": {key: value}}, a null value included), broadcast, replay.
    [[nodiscard]] static QJsonObject setting(const QString& key, const QJsonValue& value);
    [[nodiscard]] static QJsonObject broadcast(bool enabled);
    [[nodiscard]] static QJsonObject voiceOver(bool enabled);
    [[nodiscard]] static QJsonObject goLive();
    // `mode`: "resume" (where the video paused) or "jump" (where it would be now).
    [[nodiscard]] static QJsonObject returnToVideo(const QString& mode);
    // "startedAt" only when enabled, as ISO 8601 in UTC.
    [[nodiscard]] static QJsonObject recording(bool enabled, const QDateTime& startedAt = {});

    // Questions and answers.
    [[nodiscard]] static QJsonObject ask(const QString& question, bool anonymous);
    [[nodiscard]] static QJsonObject upvote(const QString& questionId);
    // An empty answer (not null) takes an answer back.
    [[nodiscard]] static QJsonObject answer(const QString& questionId, const QString& answer);
    [[nodiscard]] static QJsonObject dismiss(const QString& questionId);

    // Polls. "correctOptions" (positions in `options`, ascending) only when there are any; "durationSeconds" only
    // when above 0.
    [[nodiscard]] static QJsonObject pollLaunch(const QString& question, const QList<QString>& options,
        bool showResults, bool allowMultiple, QList<int> correctOptions = {}, qint64 durationSeconds = 0);
    [[nodiscard]] static QJsonObject pollEnd();
    [[nodiscard]] static QJsonObject pollReveal();
    [[nodiscard]] static QJsonObject vote(const QList<QString>& optionIds);
    [[nodiscard]] static QJsonObject pollSetLaunch(const PollSet& set);
    [[nodiscard]] static QJsonObject pollSetEnd();
    [[nodiscard]] static QJsonObject pollSetShare(bool shared);
    [[nodiscard]] static QJsonObject pollSetSubmit(const QList<PollSetAnswer>& answers);
};

} // namespace lectrova
