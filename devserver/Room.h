#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace devserver {

// One person in a live room, as the room server keeps them.
struct RoomMember {
    QString id;
    QString name;
    QString role; // "host", "cohost", "panelist" or "attendee"
    std::optional<QString> sessionId;
    QJsonArray tracks;
    bool isMuted = true;
    bool isVideoOn = false;
    bool isScreenSharing = false;
    bool handRaised = false;
    bool waiting = false;

    [[nodiscard]] QJsonObject json() const;
    [[nodiscard]] bool isModerator() const { return role == QLatin1String("host") || role == QLatin1String("cohost"); }
    [[nodiscard]] bool isStaff() const { return role != QLatin1String("attendee"); }
};

// The live state of one webinar's room and the rules that turn the clients' commands into the events everyone
// sees. It knows nothing of sockets: it hands each event to `deliver` and asks `disconnect` to end a member's link.
class Room {
public:
    explicit Room(QString webinarId);

    // Event for one member (by participant id).
    std::function<void(const QString& participantId, const QJsonObject& event)> deliver;
    // End a member's link with a close code (after any events already delivered).
    std::function<void(const QString& participantId, int code)> disconnect;
    // A moderator changed someone's role, so that the service's records can follow.
    std::function<void(const QString& participantId, const QString& role)> roleChanged;

    [[nodiscard]] const QString& webinarId() const { return m_webinarId; }
    [[nodiscard]] bool contains(const QString& participantId) const;
    [[nodiscard]] const RoomMember* member(const QString& participantId) const;
    [[nodiscard]] QList<RoomMember> members() const { return m_members; }

    // A member joined (first time or again): sends them the snapshot and tells the others.
    void join(RoomMember member);
    // A member's link ended: tells the others.
    void leave(const QString& participantId);
    // One command frame from a joined member.
    void handle(const QString& participantId, const QJsonObject& command);

    // The whole room as the given member sees it ("state:sync" payload).
    [[nodiscard]] QJsonObject snapshot(const QString& participantId) const;

    // Someone's role changed (in the room or through the service): they and everyone else hear of it.
    void setRole(const QString& participantId, const QString& role);
    // The webinar ended: everyone hears of it and is closed with the "ended" code.
    void end();
    // Replace members of the room's own fields (title, status, chat mode, playback …), from the webinar's record
    // or from a test.
    void configure(const QJsonObject& fields);
    // Moves the shared video as its operator would: "play" and "pause" where it stands now, "seek" to
    // `offsetSeconds` keeping it playing or paused, "live" puts the presenters on air over the standing video;
    // everyone hears "playback:changed". False for another action.
    bool steerPlayback(const QString& action, double offsetSeconds);
    // Where the shared video stands now, in seconds, while it runs; none while it is held or nobody steered it.
    [[nodiscard]] std::optional<double> runningOffset() const;

private:
    void toAll(const QJsonObject& event);
    void toModerators(const QJsonObject& event);
    void toOne(const QString& participantId, const QJsonObject& event);
    void refuse(const QString& participantId, const QString& message);
    void memberUpdated(const RoomMember& member);
    RoomMember* find(const QString& participantId);
    [[nodiscard]] int attendeeCount() const;

    void chatSend(RoomMember& sender, const QJsonObject& command);
    void chatDelete(RoomMember& sender, const QJsonObject& command);
    void pin(const QJsonObject& command);
    void qnaAsk(RoomMember& sender, const QJsonObject& command);
    void qnaUpvote(RoomMember& sender, const QJsonObject& command);
    void qnaModerate(const QJsonObject& command, bool dismiss);
    void settings(const QJsonObject& command);
    void pollLaunch(const QJsonObject& command);
    // The current poll as the history lists it: an ended poll is part of the polls run, and stays in its place.
    void recordPoll();
    void pollVote(RoomMember& voter, const QJsonObject& command);
    void pollEnd();
    void pollReveal();
    void pollSetLaunch(const QJsonObject& command);
    void pollSetSubmit(RoomMember& member, const QJsonObject& command);
    void pollSetEnd();
    void pollSetShare(const QJsonObject& command);
    void sendPollState();
    void sendPollSetState();
    [[nodiscard]] QJsonObject pollJson() const;
    [[nodiscard]] QJsonObject pollSetJson() const;

    QString m_webinarId;
    QList<RoomMember> m_members;

    QString m_title;
    QString m_status = QStringLiteral("live");
    bool m_broadcasting = false;
    bool m_recording = false;
    QString m_chatMode = QStringLiteral("everyone");
    bool m_qnaEnabled = true;
    bool m_raiseHandEnabled = true;
    bool m_hideAttendeeCount = false;
    bool m_panelistsSeeAttendees = true;
    qint64 m_chatCooldownSeconds = 0;
    std::optional<QString> m_forcedLayout;
    std::optional<bool> m_voiceOver;
    std::optional<QString> m_startedAt;
    std::optional<QJsonObject> m_playback;
    QJsonObject m_aiChat { { QStringLiteral("mode"), QStringLiteral("off") },
        { QStringLiteral("audience"), QStringLiteral("private") } };
    QJsonArray m_aiDrafts;

    QList<QJsonObject> m_chat;
    QList<QJsonObject> m_questions;
    QHash<QString, QSet<QString>> m_upvoters;

    // The current single-question poll and who chose what.
    std::optional<QJsonObject> m_poll;
    QHash<QString, QStringList> m_votes;
    QHash<QString, QString> m_voterNames;
    QJsonArray m_pollHistory;

    // The current poll set run and the answers it collected, by participant.
    std::optional<QJsonObject> m_pollSet;
    QHash<QString, QJsonArray> m_pollSetAnswers;
    QHash<QString, QString> m_pollSetNames;
    QJsonArray m_pollSetHistory;

    int m_nextId = 1;
};

} // namespace devserver
