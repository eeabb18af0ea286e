#pragma once

#include "LectrovaCore/Room/Records/CaptionLine.h"
#include "LectrovaCore/Room/Records/PublishedTrack.h"
#include "LectrovaCore/Room/Records/RoomParticipant.h"
#include "LectrovaCore/Room/Records/RoomQuestion.h"
#include "LectrovaCore/Room/Records/RoomSnapshot.h"
#include "LectrovaCore/Room/RoomClock.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The client's model of one live room: the server's last full description of it, kept up to date by the server's
// events, and the few things the client keeps beside it.
//
// A plain value. The application applies each frame to a copy and compares the copy with the state it had; the
// snapshot's big lists share their storage between copies, so that stays cheap in large rooms.
class RoomState {
public:
    struct Reaction {
        qint64 id = 0;
        QString kind; // the reaction's name as the server sent it

        friend bool operator==(const Reaction& a, const Reaction& b);
    };

    // When the video now playing ends, and whether the room then goes live.
    struct VideoEnding {
        QDateTime at;
        bool thenLive = false;

        friend bool operator==(const VideoEnding& a, const VideoEnding& b) = default;
    };

    // The server's last refusal of the user's poll-set answers. `seq` grows with each refusal in a row, so a view
    // can tell a second refusal of the same question from the first.
    struct PollSetRejection {
        qint64 seq = 0;
        QString question;

        friend bool operator==(const PollSetRejection& a, const PollSetRejection& b);
    };

    // The user's own vote in a poll, as the polls interface recorded it.
    struct MyVote {
        QString pollId;
        QList<QString> optionIds;

        friend bool operator==(const MyVote& a, const MyVote& b);
    };

    static constexpr qsizetype maxReactions = 40;
    static constexpr qsizetype maxCaptions = 3;

    std::optional<RoomSnapshot> snapshot; // absent until the first readable "state:sync"
    std::optional<QString> lastError; // the application clears it before each command and when the join completes
    bool endedByHost = false;
    qint64 forceMuteCount = 0; // only grows; the microphone is muted whenever it changes
    bool removed = false;
    QList<Reaction> reactions; // oldest first
    QList<CaptionLine> captions; // oldest first, one per speaker
    std::optional<VideoEnding> videoEnding;
    std::optional<PollSetRejection> pollSetRejected;
    std::optional<MyVote> myVote; // written by the polls interface only

    // Applies one received text frame. True exactly for a "ping" event; frames that do not read, unknown events and
    // events that need a snapshot before there is one leave the state as it was. Never throws.
    bool apply(const QByteArray& frame, const RoomClock& clock = RoomClock::system());

    // Lists derived from the snapshot on every read; all empty while there is no snapshot. Each keeps the roster
    // entries its test below takes, in the roster's order.
    [[nodiscard]] static bool isWaiting(const RoomParticipant& participant);
    [[nodiscard]] static bool isStaffEntry(const RoomParticipant& participant);
    [[nodiscard]] static bool isAttendeeEntry(const RoomParticipant& participant);
    [[nodiscard]] QList<RoomParticipant> waiting() const;
    [[nodiscard]] QList<RoomQuestion> questions() const;
    [[nodiscard]] QList<RoomParticipant> staff() const;
    [[nodiscard]] QList<RoomParticipant> attendees() const;
    [[nodiscard]] QList<PublishedTrack> remoteTracks() const;

    // Every field but the reaction counter.
    friend bool operator==(const RoomState& a, const RoomState& b);

private:
    friend class RoomReducer;

    void upsert(const RoomParticipant& participant);
    void setCount(const QJsonValue& count);

    qint64 m_reactionSeq = 0; // the id given to the last reaction
};

} // namespace lectrova
