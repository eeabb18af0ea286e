/*
 * Builds JSON frames as byte arrays, and one ready room made from them, to feed to
 * RoomState::apply. Small builders make the JSON objects, frame() turns them into bytes, and
 * bigRoom() applies the roomSync() snapshot once and hands out the result. The stream functions
 * use the same id helpers and index ranges as the snapshot, so that their updates hit entries the
 * room already holds, while additions use ids outside those ranges. A stream belongs on a room
 * that started from that snapshot, and its frames must be applied in list order.
 */
#pragma once

// A large live room and streams of the frames a busy room sends, for the benchmarks that apply room events: 1,000
// participants and 5,000 chat messages. Each stream as a whole leaves the room's size as it was, so it can run round
// and round.

#include "LectrovaCore/Room/RoomState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace lectrova::bigroom {

// The streams rely on these sizes: deletedFromTheMiddle() names messages up to number 2785 by
// literal numbers, and joinsAndLeaves() writes its attendee counts out. Check both when changing
// either constant.
inline constexpr int participantCount = 1000;
inline constexpr int messageCount = 5000;

// Gives the same instant at every call, so nothing computed from this clock varies from run to
// run.
class FixedClock final : public RoomClock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(1767225600000, Qt::UTC); }
};

inline QByteArray frame(const QString& type, QJsonObject members = {})
{
    // Set last, so it replaces a "type" the caller may have put among the members. The map is
    // taken by value, so the caller's own object stays as it was.
    members.insert(QStringLiteral("type"), type);
    return QJsonDocument(members).toJson(QJsonDocument::Compact);
}

inline QString participantId(int i)
{
    // Padded with zeros to four digits: 7 gives "participant-0007". The extra people of
    // joinsAndLeaves(), 1000 to 1255, still fit that width.
    return QStringLiteral("participant-%1").arg(i, 4, 10, QLatin1Char('0'));
}

inline QString messageId(int i)
{
    return QStringLiteral("message-%1").arg(i, 5, 10, QLatin1Char('0'));
}

inline QJsonObject participant(int i, bool muted = true, bool handRaised = false)
{
    const QString id = participantId(i);
    // The first five are the panelists, and only they have video on, a session and tracks. Every
    // 97th is waiting, which makes 11 of the 1,000: 0, 97, 194 and on to 970.
    const QString role = i < 5 ? QStringLiteral("panelist") : QStringLiteral("attendee");
    QJsonObject p { { "id", id }, { "name", QStringLiteral("Participant %1").arg(i) }, { "role", role },
        { "isMuted", muted }, { "isVideoOn", i < 5 }, { "isScreenSharing", false }, { "handRaised", handRaised },
        { "waiting", i % 97 == 0 } };
    if (i < 5) {
        const QString session = QStringLiteral("session-%1").arg(i);
        p.insert("sessionId", session);
        p.insert("tracks",
            QJsonArray { QJsonObject { { "kind", "audio" }, { "sessionId", session }, { "trackName", "mic" } },
                QJsonObject { { "kind", "video" }, { "sessionId", session }, { "trackName", "cam" } } });
    }
    return p;
}

inline QJsonObject message(const QString& id, const QString& body, int sender)
{
    // The time follows the sender, not the message: messages 1 and 1001 both come from participant
    // 1 and carry the same createdAt. A message sent again with the same sender therefore keeps
    // its time.
    return QJsonObject { { "id", id }, { "senderId", participantId(sender) },
        { "senderName", QStringLiteral("Participant %1").arg(sender) }, { "senderRole", "attendee" }, { "body", body },
        { "createdAt", 1767225600.0 + sender } };
}

inline QJsonObject question(int i, int upvotes)
{
    return QJsonObject { { "id", QStringLiteral("question-%1").arg(i) }, { "askerName", "Asker" },
        { "question", QStringLiteral("Question number %1?").arg(i) }, { "isAnonymous", false }, { "status", "open" },
        { "upvotes", upvotes }, { "createdAt", 1767225600.0 + i } };
}

inline QJsonObject poll(const QString& id, int votes)
{
    // The halving is integer division, used alike in the tally and the total so that they agree: 5
    // votes give a = 5, b = 2 and a total of 7.
    return QJsonObject { { "id", id }, { "question", "Which one?" },
        { "options",
            QJsonArray {
                QJsonObject { { "id", "a" }, { "text", "A" } }, QJsonObject { { "id", "b" }, { "text", "B" } } } },
        { "status", "live" }, { "tallies", QJsonObject { { "a", votes }, { "b", votes / 2 } } },
        { "totalVotes", votes + votes / 2 }, { "resultsPublic", true }, { "allowMultiple", false } };
}

inline QByteArray roomSync()
{
    QJsonArray roster;
    for (int i = 0; i < participantCount; ++i) {
        roster.append(participant(i));
    }
    QJsonArray chat;
    for (int i = 0; i < messageCount; ++i) {
        // Senders go round the roster, so each participant has five messages: participant 3 sent
        // 3, 1003, 2003, 3003 and 4003.
        chat.append(message(messageId(i), QStringLiteral("Message %1 about the slides").arg(i), i % participantCount));
    }
    QJsonArray qna;
    for (int i = 0; i < 50; ++i) {
        qna.append(question(i, i % 7));
    }
    // Built by the same call as the roster's first entry, so the two agree in every member.
    QJsonObject self = participant(0);
    QJsonObject snapshot { { "title", "All-hands" }, { "status", "live" }, { "broadcasting", true },
        { "chatMode", "everyone" }, { "qnaEnabled", true }, { "raiseHandEnabled", true }, { "self", self },
        { "roster", roster }, { "chat", chat }, { "qna", qna }, { "attendeeCount", participantCount - 5 },
        { "poll", poll("poll-1", 10) } };
    return frame("state:sync", { { "state", snapshot } });
}

inline const RoomState& bigRoom()
{
    // Built at the first call and shared from then on, so later calls cost nothing. The reference
    // is const: a benchmark that applies frames needs its own copy.
    static const RoomState room = [] {
        RoomState state;
        state.apply(roomSync());
        // Stops the program if the snapshot was not taken in whole, since timings on a smaller
        // room would look like good results.
        if (!state.snapshot || state.snapshot->roster.size() != participantCount
            || state.snapshot->chat.size() != messageCount) {
            qFatal("benchmark room did not build");
        }
        return state;
    }();
    return room;
}

// A stream of frames; the stream as a whole leaves the room's size as it was, so it can run round and round.
using Stream = std::function<QList<QByteArray>()>;

inline QList<QByteArray> participantUpdates()
{
    QList<QByteArray> out;
    for (int i = 0; i < 512; ++i) {
        // 37 shares no factor with 1,000, so the 512 frames touch 512 different people scattered
        // over the roster: i = 28 gives 1036 % 1000 = 36. Muted and raised hands change at
        // different paces, 2 and 3, so all four combinations occur.
        out.append(frame("participant:updated",
            { { "participant", participant((i * 37) % participantCount, i % 2 == 0, i % 3 == 0) } }));
    }
    return out;
}

inline QList<QByteArray> joinsAndLeaves()
{
    QList<QByteArray> out;
    for (int i = 0; i < 256; ++i) {
        // Starts just past the snapshot's last id, so each join brings someone new and the leave
        // right after it takes the same person out.
        const int id = participantCount + i;
        out.append(frame("participant:joined", { { "participant", participant(id) }, { "attendeeCount", 1000 } }));
        out.append(frame("participant:left", { { "participantId", participantId(id) }, { "attendeeCount", 999 } }));
    }
    return out;
}

inline QList<QByteArray> trackUpdates()
{
    QList<QByteArray> out;
    for (int i = 0; i < 512; ++i) {
        const int who = (i * 13) % participantCount;
        // The index is part of the session id, so it differs from the snapshot's and from the
        // others in the stream: i = 77 is participant 1 with "session-1-77".
        const QString session = QStringLiteral("session-%1-%2").arg(who).arg(i);
        out.append(frame("tracks:updated",
            { { "participantId", participantId(who) }, { "sessionId", session },
                { "tracks",
                    QJsonArray {
                        QJsonObject { { "kind", "video" }, { "sessionId", session }, { "trackName", "cam" } } } } }));
    }
    return out;
}

inline QList<QByteArray> newMessagesAndDeletes()
{
    QList<QByteArray> out;
    for (int i = 0; i < 256; ++i) {
        // The "new-" prefix keeps these apart from the snapshot's "message-" ids. Each is deleted
        // by the very next frame.
        const QString id = QStringLiteral("new-%1").arg(i);
        out.append(frame("chat:message", { { "message", message(id, "A new message", i % participantCount) } }));
        out.append(frame("chat:deleted", { { "messageId", id } }));
    }
    return out;
}

// A moderator deleting older messages; each comes back later as a new message, so the chat keeps its size.
inline QList<QByteArray> deletedFromTheMiddle()
{
    QList<QByteArray> out;
    for (int i = 0; i < 256; ++i) {
        // Runs from 1000 to 2785 in steps of 7, well inside the 5,000 messages. No id repeats
        // within a pass, and the modulo does not wrap for 256 steps.
        const int which = 1000 + (i * 7) % 3000;
        out.append(frame("chat:deleted", { { "messageId", messageId(which) } }));
        out.append(frame("chat:message",
            { { "message", message(messageId(which), QStringLiteral("Back again"), which % participantCount) } }));
    }
    return out;
}

inline QList<QByteArray> editedMessages()
{
    QList<QByteArray> out;
    for (int i = 0; i < 512; ++i) {
        // 97 shares no factor with 5,000, so 512 different messages are edited: i = 52 gives 5044
        // % 5000 = 44. An edit has the same frame type as a new message, and only the known id
        // tells them apart. The sender is worked out as in roomSync(), so just the body differs
        // from the snapshot.
        const int which = (i * 97) % messageCount;
        out.append(frame("chat:message",
            { { "message",
                message(messageId(which), QStringLiteral("Edited %1").arg(i), which % participantCount) } }));
    }
    return out;
}

inline QList<QByteArray> questionsAndVotes()
{
    QList<QByteArray> out;
    for (int i = 0; i < 512; ++i) {
        // The ids are the snapshot's 50 questions. As 50 is even, a question keeps its frame type:
        // even numbers come as "qna:new", odd ones as "qna:updated".
        out.append(frame(i % 2 ? "qna:updated" : "qna:new", { { "question", question(i % 50, i % 11) } }));
    }
    return out;
}

inline QList<QByteArray> reactionsAndCaptions()
{
    QList<QByteArray> out;
    for (int i = 0; i < 512; ++i) {
        if (i % 2) {
            out.append(frame("reaction",
                { { "reactions",
                    QJsonArray { QJsonObject { { "reaction", "heart" }, { "count", 3 } },
                        QJsonObject { { "reaction", "clap" }, { "count", 1 } } } } }));
        } else {
            // Only even i get here, so i % 4 is 0 or 2 and the captions alternate between two
            // panelists.
            out.append(frame("caption",
                { { "senderId", participantId(i % 4) }, { "senderName", "Speaker" },
                    { "text", QStringLiteral("Caption line %1").arg(i) } }));
        }
    }
    return out;
}

inline QList<QByteArray> pollUpdates()
{
    QList<QByteArray> out;
    for (int i = 0; i < 512; ++i) {
        // Uses the id of the snapshot's poll, with votes rising by one a frame: the last has a =
        // 511, b = 255 and a total of 766.
        out.append(frame("poll:state", { { "poll", poll("poll-1", i) } }));
    }
    return out;
}

inline QList<QByteArray> roomFlags()
{
    // One frame of each remaining kind, 14 in all. Keep the number even, as mixed() steps through
    // its sources in twos.
    const QList<QByteArray> kinds {
        frame("attendees:count", { { "attendeeCount", 996 } }),
        frame("settings:changed",
            { { "settings", QJsonObject { { "raiseHandEnabled", true }, { "forcedLayout", "gallery" } } } }),
        frame("settings:changed", { { "settings", QJsonObject { { "raiseHandEnabled", false } } } }),
        frame("broadcast:changed", { { "enabled", true } }),
        frame("recording:changed", { { "enabled", true } }),
        frame("voiceover:changed", { { "enabled", false } }),
        frame("playback:ending", { { "secondsLeft", 30 }, { "then", "live" } }),
        frame("playback:changed",
            { { "playback",
                QJsonObject {
                    { "mode", "video" }, { "offsetSeconds", 12.5 }, { "paused", false }, { "at", 1.0e12 } } } }),
        frame("chat:mode", { { "mode", "everyone" } }),
        frame("role:changed", { { "role", "panelist" } }),
        frame("host:force-mute"),
        frame("error", { { "message", "Slow down" } }),
        frame("ping"),
        frame("webinar:started"),
    };
    return kinds;
}

inline QList<QByteArray> mixed()
{
    // Roughly what a busy room sends: chat and reactions most, people and tracks often, the rest now and then.
    const QList<QList<QByteArray>> sources { newMessagesAndDeletes(), reactionsAndCaptions(), participantUpdates(),
        editedMessages(), trackUpdates(), joinsAndLeaves(), questionsAndVotes(), pollUpdates(), roomFlags() };
    QList<QByteArray> out;
    for (int round = 0; round < 256; ++round) {
        for (const QList<QByteArray>& source : sources) {
            // Paired sources (a join and its leave, a message and its deletion) go in as pairs.
            const qsizetype at = (round * 2) % source.size();
            // The 512-frame sources are gone through exactly once in 256 rounds, while the 14 room
            // flags start again every 7 rounds. With an even size the start is always even, so a
            // pair is never split; a source of 15 would start at 16 % 15 = 1 in round 8. An empty
            // source would divide by zero.
            out.append(source.at(at));
            if (at + 1 < source.size()) {
                out.append(source.at(at + 1));
            }
        }
    }
    return out;
}

} // namespace lectrova::bigroom
