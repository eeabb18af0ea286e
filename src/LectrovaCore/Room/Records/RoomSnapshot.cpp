#include "LectrovaCore/Room/Records/RoomSnapshot.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

bool operator==(const RoomSnapshot& a, const RoomSnapshot& b)
{
    return sameText(a.title, b.title) && sameText(a.status, b.status) && a.broadcasting == b.broadcasting
        && a.recording == b.recording && sameText(a.chatMode, b.chatMode) && a.qnaEnabled == b.qnaEnabled
        && a.raiseHandEnabled == b.raiseHandEnabled && a.me == b.me && a.roster == b.roster
        && a.attendeeCount == b.attendeeCount && a.chat == b.chat && a.qna == b.qna && a.poll == b.poll
        && a.pollLeaderboard == b.pollLeaderboard && a.pollHistory == b.pollHistory && a.pollVoters == b.pollVoters
        && a.pollSet == b.pollSet && a.pollSetHistory == b.pollSetHistory && a.pollSetSubmitted == b.pollSetSubmitted
        && sameText(a.waitingRoom, b.waitingRoom) && a.playback == b.playback && a.voiceOver == b.voiceOver
        && sameText(a.startedAt, b.startedAt) && a.aiChat == b.aiChat && a.aiDrafts == b.aiDrafts
        && a.hideAttendeeCount == b.hideAttendeeCount && a.panelistsSeeAttendees == b.panelistsSeeAttendees
        && a.chatCooldownSeconds == b.chatCooldownSeconds && sameText(a.forcedLayout, b.forcedLayout);
}

template <> RoomSnapshot fromJson<RoomSnapshot>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    RoomSnapshot snapshot;
    snapshot.title = reader.required<QString>(QStringLiteral("title"));
    snapshot.status = reader.required<QString>(QStringLiteral("status"));
    snapshot.broadcasting = reader.required<bool>(QStringLiteral("broadcasting"));
    snapshot.recording = reader.optional<bool>(QStringLiteral("recording"));
    snapshot.chatMode = reader.required<QString>(QStringLiteral("chatMode"));
    snapshot.qnaEnabled = reader.required<bool>(QStringLiteral("qnaEnabled"));
    snapshot.raiseHandEnabled = reader.required<bool>(QStringLiteral("raiseHandEnabled"));
    snapshot.me = reader.required<RoomParticipant>(QStringLiteral("self"));
    snapshot.roster = reader.requiredArray<RoomParticipant>(QStringLiteral("roster"));
    snapshot.attendeeCount = reader.optional<qint64>(QStringLiteral("attendeeCount"));
    snapshot.chat = reader.requiredArray<RoomChatMessage>(QStringLiteral("chat"));
    snapshot.qna = reader.optionalArray<RoomQuestion>(QStringLiteral("qna"));
    snapshot.poll = reader.optional<RoomPoll>(QStringLiteral("poll"));
    snapshot.pollLeaderboard = reader.optionalArray<PollLeaderboardEntry>(QStringLiteral("pollLeaderboard"));
    snapshot.pollHistory = reader.optionalArray<RoomPoll>(QStringLiteral("pollHistory"));
    snapshot.pollVoters = reader.optionalArray<PollVoter>(QStringLiteral("pollVoters"));
    snapshot.pollSet = reader.optional<RoomPollSet>(QStringLiteral("pollSet"));
    snapshot.pollSetHistory = reader.optionalArray<RoomPollSet>(QStringLiteral("pollSetHistory"));
    snapshot.pollSetSubmitted = reader.optional<bool>(QStringLiteral("pollSetSubmitted"));
    snapshot.waitingRoom = reader.optional<QString>(QStringLiteral("waitingRoom"));
    snapshot.playback = reader.optional<PlaybackView>(QStringLiteral("playback"));
    snapshot.voiceOver = reader.optional<bool>(QStringLiteral("voiceOver"));
    snapshot.startedAt = reader.optional<QString>(QStringLiteral("startedAt"));
    snapshot.aiChat = reader.optional<AiChatSetting>(QStringLiteral("aiChat"));
    snapshot.aiDrafts = reader.optionalArray<AiChatDraft>(QStringLiteral("aiDrafts"));
    snapshot.hideAttendeeCount = reader.optional<bool>(QStringLiteral("hideAttendeeCount"));
    snapshot.panelistsSeeAttendees = reader.optional<bool>(QStringLiteral("panelistsSeeAttendees"));
    snapshot.chatCooldownSeconds = reader.optional<qint64>(QStringLiteral("chatCooldownSeconds"));
    snapshot.forcedLayout = reader.optional<QString>(QStringLiteral("forcedLayout"));
    return snapshot;
}

QJsonObject toJson(const RoomSnapshot& snapshot)
{
    return JsonWriter()
        .put(QStringLiteral("title"), snapshot.title)
        .put(QStringLiteral("status"), snapshot.status)
        .put(QStringLiteral("broadcasting"), snapshot.broadcasting)
        .put(QStringLiteral("recording"), snapshot.recording)
        .put(QStringLiteral("chatMode"), snapshot.chatMode)
        .put(QStringLiteral("qnaEnabled"), snapshot.qnaEnabled)
        .put(QStringLiteral("raiseHandEnabled"), snapshot.raiseHandEnabled)
        .put(QStringLiteral("self"), snapshot.me)
        .put(QStringLiteral("roster"), snapshot.roster)
        .put(QStringLiteral("attendeeCount"), snapshot.attendeeCount)
        .put(QStringLiteral("chat"), snapshot.chat)
        .put(QStringLiteral("qna"), snapshot.qna)
        .put(QStringLiteral("poll"), snapshot.poll)
        .put(QStringLiteral("pollLeaderboard"), snapshot.pollLeaderboard)
        .put(QStringLiteral("pollHistory"), snapshot.pollHistory)
        .put(QStringLiteral("pollVoters"), snapshot.pollVoters)
        .put(QStringLiteral("pollSet"), snapshot.pollSet)
        .put(QStringLiteral("pollSetHistory"), snapshot.pollSetHistory)
        .put(QStringLiteral("pollSetSubmitted"), snapshot.pollSetSubmitted)
        .put(QStringLiteral("waitingRoom"), snapshot.waitingRoom)
        .put(QStringLiteral("playback"), snapshot.playback)
        .put(QStringLiteral("voiceOver"), snapshot.voiceOver)
        .put(QStringLiteral("startedAt"), snapshot.startedAt)
        .put(QStringLiteral("aiChat"), snapshot.aiChat)
        .put(QStringLiteral("aiDrafts"), snapshot.aiDrafts)
        .put(QStringLiteral("hideAttendeeCount"), snapshot.hideAttendeeCount)
        .put(QStringLiteral("panelistsSeeAttendees"), snapshot.panelistsSeeAttendees)
        .put(QStringLiteral("chatCooldownSeconds"), snapshot.chatCooldownSeconds)
        .put(QStringLiteral("forcedLayout"), snapshot.forcedLayout)
        .object();
}

} // namespace lectrova
