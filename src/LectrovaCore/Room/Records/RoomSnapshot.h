#pragma once

#include "LectrovaCore/Json/JsonReader.h"
#include "LectrovaCore/Records/PollLeaderboardEntry.h"
#include "LectrovaCore/Records/PollVoter.h"
#include "LectrovaCore/Records/RoomPollSet.h"
#include "LectrovaCore/Room/RecordList.h"
#include "LectrovaCore/Room/Records/AiChatDraft.h"
#include "LectrovaCore/Room/Records/AiChatSetting.h"
#include "LectrovaCore/Room/Records/PlaybackView.h"
#include "LectrovaCore/Room/Records/RoomChatMessage.h"
#include "LectrovaCore/Room/Records/RoomParticipant.h"
#include "LectrovaCore/Room/Records/RoomPoll.h"
#include "LectrovaCore/Room/Records/RoomQuestion.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The room server's full description of one live room as one viewer sees it ("state" of "state:sync").
// Read whole or not at all; every field can be replaced afterwards as events arrive.
struct RoomSnapshot {
    QString title;
    QString status; // "live" while the webinar is live; other texts kept as received
    bool broadcasting = false;
    std::optional<bool> recording;
    QString chatMode; // "everyone", "hosts_only" or "disabled"
    bool qnaEnabled = false;
    bool raiseHandEnabled = false;
    RoomParticipant me; // travels under "self"
    RecordList<RoomParticipant> roster; // shared in chunks between copies of a room state
    std::optional<qint64> attendeeCount;
    RecordList<RoomChatMessage> chat;
    std::optional<QList<RoomQuestion>> qna; // absent reads as no questions
    std::optional<RoomPoll> poll;
    std::optional<QList<PollLeaderboardEntry>> pollLeaderboard;
    std::optional<QList<RoomPoll>> pollHistory;
    std::optional<QList<PollVoter>> pollVoters;
    std::optional<RoomPollSet> pollSet;
    std::optional<QList<RoomPollSet>> pollSetHistory;
    std::optional<bool> pollSetSubmitted;
    std::optional<QString> waitingRoom;
    std::optional<PlaybackView> playback;
    std::optional<bool> voiceOver;
    std::optional<QString> startedAt; // ISO 8601 text, read when shown
    std::optional<AiChatSetting> aiChat;
    std::optional<QList<AiChatDraft>> aiDrafts;
    std::optional<bool> hideAttendeeCount;
    std::optional<bool> panelistsSeeAttendees;
    std::optional<qint64> chatCooldownSeconds; // 0: slow mode off
    std::optional<QString> forcedLayout; // "speaker", "gallery" or "spotlight"

    friend bool operator==(const RoomSnapshot& a, const RoomSnapshot& b);
};

template <> RoomSnapshot fromJson<RoomSnapshot>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const RoomSnapshot& snapshot);

} // namespace lectrova
