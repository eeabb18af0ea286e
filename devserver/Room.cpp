/*
 * Holds the live state of one webinar room in memory and turns participants' commands into state
 * changes and JSON events. handle() looks up the sender, checks the role where a command needs it,
 * and either changes the state itself or passes the work to a helper for chat, questions,
 * settings, polls or poll sets. Outgoing events all end in toOne(), which hands them to the
 * deliver callback. join() sends a newcomer a full snapshot() first, and later events bring that
 * picture up to date, so a new piece of state usually needs both a snapshot entry and an event.
 * Messages, questions, polls and poll set runs draw their ids from one shared counter.
 */
#include "devserver/Room.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

namespace devserver {

namespace {

// A missing key and a value that is not a string both come back as an empty string, so callers
// that must tell these apart test the QJsonValue first.
QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// The type goes in last and therefore wins over a "type" key already among the members.
QJsonObject event(const QString& type, QJsonObject members = {})
{
    members.insert(QStringLiteral("type"), type);
    return members;
}

// JSON numbers are doubles, and a double holds present-day millisecond counts exactly, so
// timestamps can be stored and subtracted without rounding.
double nowMs()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch());
}

const QString kType = QStringLiteral("type");

} // namespace

QJsonObject RoomMember::json() const
{
    QJsonObject object {
        { QStringLiteral("id"), id },
        { QStringLiteral("name"), name },
        { QStringLiteral("role"), role },
        { QStringLiteral("tracks"), tracks },
        { QStringLiteral("isMuted"), isMuted },
        { QStringLiteral("isVideoOn"), isVideoOn },
        { QStringLiteral("isScreenSharing"), isScreenSharing },
        { QStringLiteral("handRaised"), handRaised },
        { QStringLiteral("waiting"), waiting },
    };
    // The key is left out, not sent as null or empty, until the member has reported a media
    // session.
    if (sessionId) {
        object.insert(QStringLiteral("sessionId"), *sessionId);
    }
    return object;
}

Room::Room(QString webinarId)
    : m_webinarId(std::move(webinarId))
    , m_title(QStringLiteral("Webinar ") + m_webinarId)
{
}

bool Room::contains(const QString& participantId) const
{
    return member(participantId) != nullptr;
}

// The pointer refers into m_members and goes stale once that list grows, shrinks or is copied on
// write. Use it at once, or copy the member.
const RoomMember* Room::member(const QString& participantId) const
{
    for (const RoomMember& m : m_members) {
        if (m.id == participantId) {
            return &m;
        }
    }
    return nullptr;
}

RoomMember* Room::find(const QString& participantId)
{
    for (RoomMember& m : m_members) {
        if (m.id == participantId) {
            return &m;
        }
    }
    return nullptr;
}

// Members in the waiting state are left out, so the number rises when one is admitted and not when
// one joins as waiting. Roles other than "attendee" never count.
int Room::attendeeCount() const
{
    return static_cast<int>(std::count_if(m_members.begin(), m_members.end(),
        [](const RoomMember& m) { return m.role == QLatin1String("attendee") && !m.waiting; }));
}

void Room::toOne(const QString& participantId, const QJsonObject& e)
{
    // Membership is checked at the moment of sending, so an id collected earlier by toAll() or
    // toModerators() is skipped if that member has gone since. Without a deliver callback, events
    // are dropped.
    if (deliver && contains(participantId)) {
        deliver(participantId, e);
    }
}

void Room::toAll(const QJsonObject& e)
{
    // Copy the ids first: a delivery may not change the list, but keep the loop honest anyway.
    QStringList ids;
    for (const RoomMember& m : m_members) {
        ids.append(m.id);
    }
    for (const QString& id : ids) {
        toOne(id, e);
    }
}

// The set of moderators is fixed before the first delivery, so a role change made during the loop
// does not alter who gets this event.
void Room::toModerators(const QJsonObject& e)
{
    QStringList ids;
    for (const RoomMember& m : m_members) {
        if (m.isModerator()) {
            ids.append(m.id);
        }
    }
    for (const QString& id : ids) {
        toOne(id, e);
    }
}

// A refusal goes to the sender alone and changes no state.
void Room::refuse(const QString& participantId, const QString& message)
{
    toOne(participantId, event(QStringLiteral("error"), { { QStringLiteral("message"), message } }));
}

// The whole member is sent, not just the changed field, so one event serves renames, mutes, raised
// hands and role changes alike. Change the member before calling this.
void Room::memberUpdated(const RoomMember& m)
{
    toAll(event(QStringLiteral("participant:updated"), { { QStringLiteral("participant"), m.json() } }));
}

void Room::join(RoomMember member)
{
    // The id is copied first because member is moved from in both branches below.
    const QString id = member.id;
    // Joining again with a known id overwrites the old entry in place, so a participant is never
    // listed twice. Role, name, raised hand and media state all come from the new value.
    if (RoomMember* existing = find(id)) {
        *existing = std::move(member);
    } else {
        m_members.append(std::move(member));
    }
    // The snapshot needs the member to be in the list already, since it fills "self" and the
    // roster from there. It goes out before the others hear of the join.
    toOne(id, event(QStringLiteral("state:sync"), { { QStringLiteral("state"), snapshot(id) } }));
    // The count is taken after the insertion, so it includes the newcomer if that is an attendee
    // who is not waiting.
    const QJsonObject joined = event(QStringLiteral("participant:joined"),
        { { QStringLiteral("participant"), find(id)->json() }, { QStringLiteral("attendeeCount"), attendeeCount() } });
    // The loop runs over a copy of the list, which stays intact if a delivery leads to a join or a
    // leave. The newcomer is skipped because the snapshot already told it everything.
    for (const RoomMember& m : QList<RoomMember>(m_members)) {
        if (m.id != id) {
            toOne(m.id, joined);
        }
    }
}

void Room::leave(const QString& participantId)
{
    const auto before = m_members.size();
    m_members.removeIf([&](const RoomMember& m) { return m.id == participantId; });
    // Nothing was removed, so the id was unknown. A second leave() for the same participant ends
    // here and announces nothing.
    if (m_members.size() == before) {
        return;
    }
    // The member is already gone at this point, so the event reaches only those who remain and the
    // count no longer includes the leaver.
    toAll(event(QStringLiteral("participant:left"),
        { { QStringLiteral("participantId"), participantId }, { QStringLiteral("attendeeCount"), attendeeCount() } }));
}

// Builds the full state as one participant may see it. The chat list, "self", "pollSetSubmitted"
// and the AI drafts depend on the id; the rest is the same for everyone.
QJsonObject Room::snapshot(const QString& participantId) const
{
    QJsonArray roster;
    for (const RoomMember& m : m_members) {
        roster.append(m.json());
    }
    QJsonArray chat;
    for (const QJsonObject& message : m_chat) {
        const QString to = text(message, "toId");
        // Private messages are shown only to their two ends.
        if (!to.isEmpty() && to != participantId && text(message, "senderId") != participantId) {
            continue;
        }
        chat.append(message);
    }
    QJsonArray qna;
    for (const QJsonObject& q : m_questions) {
        qna.append(q);
    }
    // An id that is not in the room gives a null pointer here; "self" then becomes an empty object
    // and the moderator part is skipped.
    const RoomMember* self = member(participantId);
    QJsonObject state {
        { QStringLiteral("title"), m_title },
        { QStringLiteral("status"), m_status },
        { QStringLiteral("broadcasting"), m_broadcasting },
        { QStringLiteral("recording"), m_recording },
        { QStringLiteral("chatMode"), m_chatMode },
        { QStringLiteral("qnaEnabled"), m_qnaEnabled },
        { QStringLiteral("raiseHandEnabled"), m_raiseHandEnabled },
        { QStringLiteral("self"), self ? self->json() : QJsonObject {} },
        { QStringLiteral("roster"), roster },
        { QStringLiteral("attendeeCount"), attendeeCount() },
        { QStringLiteral("chat"), chat },
        { QStringLiteral("qna"), qna },
        { QStringLiteral("pollHistory"), m_pollHistory },
        { QStringLiteral("pollSetHistory"), m_pollSetHistory },
        { QStringLiteral("pollSetSubmitted"), m_pollSetAnswers.contains(participantId) },
        { QStringLiteral("aiChat"), m_aiChat },
        { QStringLiteral("hideAttendeeCount"), m_hideAttendeeCount },
        { QStringLiteral("panelistsSeeAttendees"), m_panelistsSeeAttendees },
        { QStringLiteral("chatCooldownSeconds"), m_chatCooldownSeconds },
    };
    // Drafts go to moderators only, in line with the draft-done event, which is sent through
    // toModerators().
    if (self && self->isModerator()) {
        state.insert(QStringLiteral("aiDrafts"), m_aiDrafts);
    }
    // Optional state is left out when unset, so a client reads a missing key as "none".
    if (m_poll) {
        state.insert(QStringLiteral("poll"), pollJson());
    }
    if (m_pollSet) {
        state.insert(QStringLiteral("pollSet"), pollSetJson());
    }
    if (m_playback) {
        state.insert(QStringLiteral("playback"), *m_playback);
    }
    if (m_voiceOver) {
        state.insert(QStringLiteral("voiceOver"), *m_voiceOver);
    }
    if (m_startedAt) {
        state.insert(QStringLiteral("startedAt"), *m_startedAt);
    }
    if (m_forcedLayout) {
        state.insert(QStringLiteral("forcedLayout"), *m_forcedLayout);
    }
    return state;
}

// Changes the role and tells the room, but does not call roleChanged; the host:promote branch in
// handle() does that itself. An unknown member or an unchanged role sends nothing.
void Room::setRole(const QString& participantId, const QString& role)
{
    RoomMember* target = find(participantId);
    if (!target || target->role == role) {
        return;
    }
    target->role = role;
    // A copy is used from here on, because target points into m_members and would dangle if a
    // delivery changed the list.
    const RoomMember updated = *target;
    toOne(updated.id, event(QStringLiteral("role:changed"), { { QStringLiteral("role"), role } }));
    memberUpdated(updated);
    // The attendee count depends on the role, so it can move with each change. For example,
    // promoting one of 12 attendees to panelist makes it 11.
    toAll(event(QStringLiteral("attendees:count"), { { QStringLiteral("attendeeCount"), attendeeCount() } }));
}

void Room::end()
{
    m_status = QStringLiteral("ended");
    // The event must go out before the disconnects, as a closed link could no longer carry it.
    toAll(event(QStringLiteral("webinar:ended")));
    // The copy keeps the loop valid when the disconnect callback leads to leave(), which removes
    // entries from m_members.
    for (const RoomMember& m : QList<RoomMember>(m_members)) {
        if (disconnect) {
            disconnect(m.id, 4004);
        }
    }
}

// Applies only the fields that are present and leaves the others as they were. No event is sent,
// so members already connected do not learn of the change from here; it shows in later snapshots.
void Room::configure(const QJsonObject& fields)
{
    if (fields.contains(QStringLiteral("title"))) {
        m_title = text(fields, "title");
    }
    if (fields.contains(QStringLiteral("status"))) {
        m_status = text(fields, "status");
    }
    // The mode and the two switches below change only when the value has the right type, so a
    // malformed field keeps the old setting.
    if (fields.value(QStringLiteral("chatMode")).isString()) {
        m_chatMode = text(fields, "chatMode");
    }
    if (fields.value(QStringLiteral("qnaEnabled")).isBool()) {
        m_qnaEnabled = fields.value(QStringLiteral("qnaEnabled")).toBool();
    }
    if (fields.value(QStringLiteral("raiseHandEnabled")).isBool()) {
        m_raiseHandEnabled = fields.value(QStringLiteral("raiseHandEnabled")).toBool();
    }
    if (fields.contains(QStringLiteral("startedAt"))) {
        m_startedAt = text(fields, "startedAt");
    }
    if (fields.contains(QStringLiteral("playback"))) {
        const QJsonValue playback = fields.value(QStringLiteral("playback"));
        // Anything but an object, null included, clears the playback state, which then counts as
        // never steered.
        m_playback = playback.isObject() ? std::optional(playback.toObject()) : std::nullopt;
    }
    // A value that is not an array empties the draft list.
    if (fields.contains(QStringLiteral("aiDrafts"))) {
        m_aiDrafts = fields.value(QStringLiteral("aiDrafts")).toArray();
    }
}

// Works out where the video stands now, applies one action and stores the result with a fresh
// timestamp. Returns false for an unknown action, in which case nothing is stored or sent.
bool Room::steerPlayback(const QString& action, double offsetSeconds)
{
    // Nobody has steered the video yet: it runs, from its start as far as the room knows.
    QJsonObject playback = m_playback.value_or(
        QJsonObject { { QStringLiteral("mode"), QStringLiteral("replay") }, { QStringLiteral("offsetSeconds"), 0.0 },
            { QStringLiteral("paused"), false }, { QStringLiteral("at"), nowMs() } });
    // The position moves only in replay mode and while not paused. In live mode it stays frozen at
    // the point where the video was left.
    const bool running = !playback.value(QStringLiteral("paused")).toBool()
        && playback.value(QStringLiteral("mode")).toString() != QLatin1String("live");
    double offset = playback.value(QStringLiteral("offsetSeconds")).toDouble();
    if (running) {
        // The stored offset is valid for the moment "at", so the time since then is added. With
        // offset 10 and "at" 5000 ms ago, the video now stands at 15 seconds.
        offset += (nowMs() - playback.value(QStringLiteral("at")).toDouble()) / 1000.0;
    }
    // A seek keeps the video running or stopped as it was. Live mode counts as not running, so a
    // seek from there lands in a paused replay.
    bool paused = !running;
    if (action == QLatin1String("play")) {
        paused = false;
    } else if (action == QLatin1String("pause")) {
        paused = true;
    } else if (action == QLatin1String("seek")) {
        offset = offsetSeconds;
    } else if (action == QLatin1String("live")) {
        // The offset worked out above is kept while live. If the video stood at 30 seconds and a
        // minute passes live, "play" resumes at 30, not at 90.
        paused = false;
    } else {
        return false;
    }
    const bool live = action == QLatin1String("live");
    // Offset and "at" are always written together, since the one means nothing without the other.
    // Every action except "live" puts the room in replay mode.
    playback = QJsonObject { { QStringLiteral("mode"), live ? QStringLiteral("live") : QStringLiteral("replay") },
        { QStringLiteral("offsetSeconds"), offset }, { QStringLiteral("paused"), paused },
        { QStringLiteral("at"), nowMs() } };
    m_playback = playback;
    toAll(event(QStringLiteral("playback:changed"), { { QStringLiteral("playback"), playback } }));
    return true;
}

// Gives the current position in seconds, or nothing when the video is paused, live or was never
// steered. Unlike steerPlayback(), it does not assume a running video when no state is stored.
std::optional<double> Room::runningOffset() const
{
    if (!m_playback || m_playback->value(QStringLiteral("paused")).toBool()
        || m_playback->value(QStringLiteral("mode")).toString() == QLatin1String("live")) {
        return std::nullopt;
    }
    return m_playback->value(QStringLiteral("offsetSeconds")).toDouble()
        + (nowMs() - m_playback->value(QStringLiteral("at")).toDouble()) / 1000.0;
}

// Entry point for commands. A sender who is not a member is ignored without a reply, because
// toOne() could not reach it anyway.
void Room::handle(const QString& participantId, const QJsonObject& command)
{
    RoomMember* self = find(participantId);
    if (!self) {
        return;
    }
    const QString type = text(command, "type");
    const bool moderator = self->isModerator();
    // Besides answering the question, this sends the refusal. Conditions below therefore call it
    // first, so a sender without the right gets the error even when the arguments are also bad,
    // and it should run once per command.
    const auto moderatorsOnly = [&] {
        if (!moderator) {
            refuse(participantId, QStringLiteral("Only hosts can do that."));
        }
        return moderator;
    };

    if (type == QLatin1String("heartbeat") || type == QLatin1String("leave") || type == QLatin1String("join")) {
        return; // the link itself deals with these
    }
    if (type == QLatin1String("chat:send")) {
        chatSend(*self, command);
    } else if (type == QLatin1String("chat:delete")) {
        chatDelete(*self, command);
    } else if (type == QLatin1String("host:pin")) {
        if (moderatorsOnly()) {
            pin(command);
        }
    } else if (type == QLatin1String("host:chat-mode")) {
        if (moderatorsOnly() && command.value(QStringLiteral("mode")).isString()) {
            m_chatMode = text(command, "mode");
            toAll(event(QStringLiteral("chat:mode"), { { QStringLiteral("mode"), m_chatMode } }));
        }
    } else if (type == QLatin1String("hand:raise") || type == QLatin1String("hand:lower")) {
        const bool raise = type == QLatin1String("hand:raise");
        // Only raising depends on the setting; a hand can always be lowered.
        if (raise && !m_raiseHandEnabled) {
            refuse(participantId, QStringLiteral("Raising hands is turned off."));
            return;
        }
        self->handRaised = raise;
        memberUpdated(*self);
    } else if (type == QLatin1String("reaction:send")) {
        // Reactions are passed on and not stored, so someone who joins later does not see them.
        // The event carries a list with counts, and each command yields one entry with count 1.
        if (command.value(QStringLiteral("reaction")).isString()) {
            toAll(event(QStringLiteral("reaction"),
                { { QStringLiteral("reactions"),
                    QJsonArray { QJsonObject { { QStringLiteral("reaction"), text(command, "reaction") },
                        { QStringLiteral("count"), 1 } } } } }));
        }
    } else if (type == QLatin1String("host:promote")) {
        RoomMember* target = find(text(command, "participantId"));
        const QString role = text(command, "role");
        static const QStringList roles { QStringLiteral("host"), QStringLiteral("cohost"), QStringLiteral("panelist"),
            QStringLiteral("attendee") };
        // A target that is not in the room or a role outside the list is ignored without a reply.
        if (moderatorsOnly() && target && roles.contains(role)) {
            // The id is copied because target may no longer be valid after setRole() has sent its
            // events, and roleChanged still needs it.
            const QString targetId = target->id;
            setRole(targetId, role);
            if (roleChanged) {
                roleChanged(targetId, role);
            }
        }
    } else if (type == QLatin1String("host:mute")) {
        RoomMember* target = find(text(command, "participantId"));
        if (moderatorsOnly() && target) {
            // This sets a flag and does not lock it: a later media:state from the target can set
            // isMuted back to false.
            target->isMuted = true;
            const RoomMember updated = *target;
            toOne(updated.id, event(QStringLiteral("host:force-mute")));
            memberUpdated(updated);
        }
    } else if (type == QLatin1String("host:remove")) {
        const QString targetId = text(command, "participantId");
        if (moderatorsOnly() && contains(targetId)) {
            // The event goes first, while the link is still open. The member stays in the list
            // until leave() is called for it; this branch only asks for the disconnect.
            toOne(targetId, event(QStringLiteral("removed")));
            if (disconnect) {
                disconnect(targetId, 4003);
            }
        }
    } else if (type == QLatin1String("host:admit") || type == QLatin1String("host:admit-all")) {
        if (!moderatorsOnly()) {
            return;
        }
        const bool all = type == QLatin1String("host:admit-all");
        const QString targetId = text(command, "participantId");
        for (RoomMember& m : m_members) {
            // Those already admitted are passed over, so repeating the command sends no second
            // update for them.
            if (m.waiting && (all || m.id == targetId)) {
                m.waiting = false;
                const RoomMember updated = m;
                memberUpdated(updated);
            }
        }
        // The count goes out once after the loop, not once per admission.
        toAll(event(QStringLiteral("attendees:count"), { { QStringLiteral("attendeeCount"), attendeeCount() } }));
    } else if (type == QLatin1String("participant:rename")) {
        const QString targetId = text(command, "participantId");
        RoomMember* target = find(targetId);
        const QString name = text(command, "name").trimmed();
        // Moderators may rename anyone, others only themselves. An empty or blank name is dropped
        // without a reply, and so is an unknown target.
        if (target && !name.isEmpty() && (moderator || targetId == participantId)) {
            target->name = name;
            memberUpdated(*target);
        } else if (target && !moderator && targetId != participantId) {
            refuse(participantId, QStringLiteral("Only hosts can do that."));
        }
    } else if (type == QLatin1String("media:session")) {
        // The session id is stored without an event; the others get it with the next media:tracks
        // or with any update that carries the whole member.
        if (command.value(QStringLiteral("sessionId")).isString()) {
            self->sessionId = text(command, "sessionId");
        }
    } else if (type == QLatin1String("media:tracks")) {
        if (!command.value(QStringLiteral("sessionId")).isUndefined()
            && command.value(QStringLiteral("sessionId")).isString()) {
            self->sessionId = text(command, "sessionId");
        }
        // The list replaces the old one as a whole. A command without "tracks" therefore clears
        // it, which is also how a member withdraws everything it published.
        self->tracks = command.value(QStringLiteral("tracks")).toArray();
        QJsonObject update { { QStringLiteral("participantId"), self->id },
            { QStringLiteral("tracks"), self->tracks } };
        if (self->sessionId) {
            update.insert(QStringLiteral("sessionId"), *self->sessionId);
        }
        toAll(event(QStringLiteral("tracks:updated"), update));
    } else if (type == QLatin1String("media:state")) {
        // The three flags are independent: a missing or mistyped one keeps its value, so a client
        // may send only what changed.
        if (command.value(QStringLiteral("isMuted")).isBool()) {
            self->isMuted = command.value(QStringLiteral("isMuted")).toBool();
        }
        if (command.value(QStringLiteral("isVideoOn")).isBool()) {
            self->isVideoOn = command.value(QStringLiteral("isVideoOn")).toBool();
        }
        if (command.value(QStringLiteral("isScreenSharing")).isBool()) {
            self->isScreenSharing = command.value(QStringLiteral("isScreenSharing")).toBool();
        }
        memberUpdated(*self);
    } else if (type == QLatin1String("qna:ask")) {
        qnaAsk(*self, command);
    } else if (type == QLatin1String("qna:upvote")) {
        qnaUpvote(*self, command);
    } else if (type == QLatin1String("host:qna-answer") || type == QLatin1String("host:qna-dismiss")) {
        if (moderatorsOnly()) {
            qnaModerate(command, type == QLatin1String("host:qna-dismiss"));
        }
    } else if (type == QLatin1String("host:settings")) {
        if (moderatorsOnly()) {
            settings(command);
        }
    } else if (type == QLatin1String("host:broadcast") || type == QLatin1String("host:recording")
        || type == QLatin1String("host:voice-over")) {
        // The refusal comes first, then the type check. A value that is not a boolean is ignored,
        // not read as false.
        if (!moderatorsOnly() || !command.value(QStringLiteral("enabled")).isBool()) {
            return;
        }
        const bool enabled = command.value(QStringLiteral("enabled")).toBool();
        if (type == QLatin1String("host:broadcast")) {
            m_broadcasting = enabled;
            toAll(event(QStringLiteral("broadcast:changed"), { { QStringLiteral("enabled"), enabled } }));
        } else if (type == QLatin1String("host:recording")) {
            m_recording = enabled;
            toAll(event(QStringLiteral("recording:changed"), { { QStringLiteral("enabled"), enabled } }));
        } else {
            m_voiceOver = enabled;
            toAll(event(QStringLiteral("voiceover:changed"), { { QStringLiteral("enabled"), enabled } }));
        }
    } else if (type == QLatin1String("host:go-live") || type == QLatin1String("host:return")) {
        if (!moderatorsOnly()) {
            return;
        }
        // Without stored playback the video is taken to start now at offset 0, as in
        // steerPlayback().
        QJsonObject playback = m_playback.value_or(QJsonObject { { QStringLiteral("mode"), QStringLiteral("replay") },
            { QStringLiteral("offsetSeconds"), 0.0 }, { QStringLiteral("paused"), false },
            { QStringLiteral("at"), nowMs() } });
        const bool wasPlaying = !playback.value(QStringLiteral("paused")).toBool()
            && playback.value(QStringLiteral("mode")).toString() != QLatin1String("live");
        double offset = playback.value(QStringLiteral("offsetSeconds")).toDouble();
        // Going live from a running replay fixes the position reached so far. On return the mode
        // is still "live", so no time is added: leaving at 40 seconds and returning five minutes
        // later resumes at 40.
        if (wasPlaying) {
            offset += (nowMs() - playback.value(QStringLiteral("at")).toDouble()) / 1000.0;
        }
        const bool goLive = type == QLatin1String("host:go-live");
        playback = QJsonObject { { QStringLiteral("mode"), goLive ? QStringLiteral("live") : QStringLiteral("replay") },
            { QStringLiteral("offsetSeconds"), offset },
            { QStringLiteral("paused"), goLive && command.value(QStringLiteral("pauseVideo")).toBool() },
            { QStringLiteral("at"), nowMs() } };
        m_playback = playback;
        toAll(event(QStringLiteral("playback:changed"), { { QStringLiteral("playback"), playback } }));
    } else if (type == QLatin1String("host:ai-chat")) {
        if (moderatorsOnly() && command.value(QStringLiteral("mode")).isString()) {
            // Without a stated audience the mode applies privately, the narrower choice.
            const QString audience = command.value(QStringLiteral("audience")).isString() ? text(command, "audience")
                                                                                          : QStringLiteral("private");
            m_aiChat = QJsonObject { { QStringLiteral("mode"), text(command, "mode") },
                { QStringLiteral("audience"), audience } };
            toAll(event(QStringLiteral("aichat:changed"), m_aiChat));
        }
    } else if (type == QLatin1String("host:ai-draft-done")) {
        const QString draftId = text(command, "draftId");
        if (moderatorsOnly() && !draftId.isEmpty()) {
            // The list is rebuilt without the finished draft. An id that matches nothing leaves it
            // as it was, yet the event is still sent.
            QJsonArray kept;
            for (const QJsonValue& d : m_aiDrafts) {
                if (d.toObject().value(QStringLiteral("id")).toString() != draftId) {
                    kept.append(d);
                }
            }
            m_aiDrafts = kept;
            toModerators(event(QStringLiteral("aichat:draft-done"), { { QStringLiteral("draftId"), draftId } }));
        }
    } else if (type == QLatin1String("host:poll:launch")) {
        if (moderatorsOnly()) {
            pollLaunch(command);
        }
    } else if (type == QLatin1String("poll:vote")) {
        pollVote(*self, command);
    } else if (type == QLatin1String("host:poll:end")) {
        if (moderatorsOnly()) {
            pollEnd();
        }
    } else if (type == QLatin1String("host:poll:reveal")) {
        if (moderatorsOnly()) {
            pollReveal();
        }
    } else if (type == QLatin1String("host:pollset:launch")) {
        if (moderatorsOnly()) {
            pollSetLaunch(command);
        }
    } else if (type == QLatin1String("pollset:submit")) {
        pollSetSubmit(*self, command);
    } else if (type == QLatin1String("host:pollset:end")) {
        if (moderatorsOnly()) {
            pollSetEnd();
        }
    } else if (type == QLatin1String("host:pollset:share")) {
        if (moderatorsOnly()) {
            pollSetShare(command);
        }
    } else {
        refuse(participantId, QStringLiteral("Unknown command."));
    }
}

// Checks the text, then the chat mode, then the recipient, and stores the message only if all
// three pass. Blank text is dropped without a reply.
void Room::chatSend(RoomMember& sender, const QJsonObject& command)
{
    const QString body = text(command, "body");
    if (body.trimmed().isEmpty()) {
        return;
    }
    // The two modes let different groups through: "disabled" still admits moderators, while
    // "hosts_only" admits all for whom isStaff() holds. Any other mode value leaves chat open to
    // everyone.
    if (m_chatMode == QLatin1String("disabled") && !sender.isModerator()) {
        refuse(sender.id, QStringLiteral("Chat is turned off."));
        return;
    }
    if (m_chatMode == QLatin1String("hosts_only") && !sender.isStaff()) {
        refuse(sender.id, QStringLiteral("Only hosts and panelists can chat now."));
        return;
    }
    // Name and role are copied into the message, so a later rename or promotion does not alter
    // what was already said. The id is used up even if the recipient check below fails, so ids can
    // have gaps.
    QJsonObject message {
        { QStringLiteral("id"), QStringLiteral("m%1").arg(m_nextId++) },
        { QStringLiteral("senderId"), sender.id },
        { QStringLiteral("senderName"), sender.name },
        { QStringLiteral("senderRole"), sender.role },
        { QStringLiteral("body"), body },
        { QStringLiteral("createdAt"), nowMs() },
    };
    const QString toId = text(command, "toId");
    if (!toId.isEmpty()) {
        const RoomMember* recipient = member(toId);
        if (!recipient) {
            refuse(sender.id, QStringLiteral("That person has left."));
            return;
        }
        // A filled "toId" is what marks a message as private; snapshot() filters on it.
        message.insert(QStringLiteral("toId"), toId);
        message.insert(QStringLiteral("toName"), recipient->name);
    }
    m_chat.append(message);
    const QJsonObject e = event(QStringLiteral("chat:message"), { { QStringLiteral("message"), message } });
    if (toId.isEmpty()) {
        toAll(e);
    } else {
        // The sender gets its own message back too, as that is how it learns the id and the time.
        // A message to oneself is delivered once, not twice.
        toOne(sender.id, e);
        if (toId != sender.id) {
            toOne(toId, e);
        }
    }
}

void Room::chatDelete(RoomMember& sender, const QJsonObject& command)
{
    const QString id = text(command, "messageId");
    const auto it
        = std::find_if(m_chat.begin(), m_chat.end(), [&](const QJsonObject& m) { return text(m, "id") == id; });
    if (it == m_chat.end()) {
        // An unknown id gets no answer, so deleting the same message twice is harmless.
        return;
    }
    // Moderators may delete any message, others only their own.
    if (!sender.isModerator() && text(*it, "senderId") != sender.id) {
        refuse(sender.id, QStringLiteral("Only hosts can do that."));
        return;
    }
    // The id was copied from the command, so the event below does not depend on the erased entry.
    m_chat.erase(it);
    toAll(event(QStringLiteral("chat:deleted"), { { QStringLiteral("messageId"), id } }));
}

void Room::pin(const QJsonObject& command)
{
    const QString id = text(command, "messageId");
    const bool pinned = command.value(QStringLiteral("pinned")).toBool();
    for (QJsonObject& m : m_chat) {
        if (text(m, "id") == id) {
            m.insert(QStringLiteral("isPinned"), pinned);
            const QJsonObject updated = m;
            if (pinned) {
                // Pinning clears the flag on all other messages, so at most one is pinned at a
                // time. Unpinning touches only the message named. A client has to apply the same
                // rule, as no event is sent for the others.
                for (QJsonObject& other : m_chat) {
                    if (text(other, "id") != id) {
                        other.insert(QStringLiteral("isPinned"), false);
                    }
                }
            }
            toAll(event(QStringLiteral("chat:message"), { { QStringLiteral("message"), updated } }));
            return;
        }
    }
}

// Blank questions are dropped without a reply before the setting is checked, so only a real
// question earns the refusal.
void Room::qnaAsk(RoomMember& sender, const QJsonObject& command)
{
    const QString question = text(command, "question").trimmed();
    if (question.isEmpty()) {
        return;
    }
    if (!m_qnaEnabled) {
        refuse(sender.id, QStringLiteral("Questions are turned off."));
        return;
    }
    const bool anonymous = command.value(QStringLiteral("isAnonymous")).toBool();
    QJsonObject q {
        { QStringLiteral("id"), QStringLiteral("q%1").arg(m_nextId++) },
        { QStringLiteral("askerName"), anonymous ? QStringLiteral("Anonymous") : sender.name },
        { QStringLiteral("question"), question },
        { QStringLiteral("isAnonymous"), anonymous },
        { QStringLiteral("status"), QStringLiteral("open") },
        { QStringLiteral("upvotes"), 0 },
        { QStringLiteral("createdAt"), nowMs() },
    };
    // An anonymous question stores neither the name nor the id of its asker, so moderators cannot
    // look it up later either.
    if (!anonymous) {
        q.insert(QStringLiteral("askerId"), sender.id);
    }
    m_questions.append(q);
    toAll(event(QStringLiteral("qna:new"), { { QStringLiteral("question"), q } }));
}

void Room::qnaUpvote(RoomMember& sender, const QJsonObject& command)
{
    const QString id = text(command, "questionId");
    for (QJsonObject& q : m_questions) {
        if (text(q, "id") == id) {
            // The index operator creates an empty set for the first vote on a question. It is
            // reached only after the question was found, so unknown ids leave no entries behind.
            QSet<QString>& voters = m_upvoters[id];
            // One vote per participant and question. A second one changes nothing and does not
            // take the first back.
            if (voters.contains(sender.id)) {
                return;
            }
            voters.insert(sender.id);
            q.insert(QStringLiteral("upvotes"), q.value(QStringLiteral("upvotes")).toInt() + 1);
            toAll(event(QStringLiteral("qna:updated"), { { QStringLiteral("question"), q } }));
            return;
        }
    }
}

void Room::qnaModerate(const QJsonObject& command, bool dismiss)
{
    const QString id = text(command, "questionId");
    for (QJsonObject& q : m_questions) {
        if (text(q, "id") == id) {
            // Dismissing changes only the status and keeps an answer given earlier. Answering
            // replaces the old answer or, if the new one is empty, removes it.
            if (dismiss) {
                q.insert(QStringLiteral("status"), QStringLiteral("dismissed"));
                toAll(event(QStringLiteral("qna:updated"), { { QStringLiteral("question"), q } }));
            } else {
                q.insert(QStringLiteral("status"), QStringLiteral("answered"));
                const QString answer = text(command, "answer");
                if (answer.isEmpty()) {
                    q.remove(QStringLiteral("answer")); // answered live, without a written answer
                } else {
                    q.insert(QStringLiteral("answer"), answer);
                }
                toAll(event(QStringLiteral("qna:answered"), { { QStringLiteral("question"), q } }));
            }
            return;
        }
    }
}

// Applies the valid settings from the command and sends only those, so clients merge the event
// into what they have. Invalid values are skipped one by one and do not block the others.
void Room::settings(const QJsonObject& command)
{
    const QJsonObject given = command.value(QStringLiteral("settings")).toObject();
    QJsonObject changed;
    // Records the key even when the value equals the old one, so "changed" means accepted, not
    // different.
    const auto flag = [&](const char* key, bool& field) {
        const QJsonValue v = given.value(QLatin1String(key));
        if (v.isBool()) {
            field = v.toBool();
            changed.insert(QLatin1String(key), field);
        }
    };
    flag("raiseHandEnabled", m_raiseHandEnabled);
    flag("hideAttendeeCount", m_hideAttendeeCount);
    flag("panelistsSeeAttendees", m_panelistsSeeAttendees);
    const QJsonValue cooldown = given.value(QStringLiteral("chatCooldownSeconds"));
    // Only whole numbers from 0 up are taken: 30 is kept, 2.5 fails the comparison with its
    // integer form, and -1 fails the range test.
    if (cooldown.isDouble() && cooldown.toDouble() == static_cast<double>(cooldown.toInteger())
        && cooldown.toInteger() >= 0) {
        m_chatCooldownSeconds = cooldown.toInteger();
        changed.insert(QStringLiteral("chatCooldownSeconds"), m_chatCooldownSeconds);
    }
    if (given.contains(QStringLiteral("forcedLayout"))) {
        const QJsonValue layout = given.value(QStringLiteral("forcedLayout"));
        // Any value other than a string lifts the forced layout. The event then carries null,
        // since a missing key would look like "not changed".
        m_forcedLayout = layout.isString() ? std::optional(layout.toString()) : std::nullopt;
        changed.insert(QStringLiteral("forcedLayout"), m_forcedLayout ? QJsonValue(*m_forcedLayout) : QJsonValue::Null);
    }
    if (changed.isEmpty()) {
        return;
    }
    // With raising turned off no hand may stay up. No update is sent per member, so clients have
    // to lower the hands themselves when they see the setting go false.
    if (!m_raiseHandEnabled) {
        for (RoomMember& m : m_members) {
            m.handRaised = false;
        }
    }
    toAll(event(QStringLiteral("settings:changed"), { { QStringLiteral("settings"), changed } }));
}

// Adds the counts to the stored poll, which itself holds none, so they always follow from m_votes.
// Requires m_poll to be set.
QJsonObject Room::pollJson() const
{
    QJsonObject poll = *m_poll;
    QJsonObject tallies;
    qint64 total = 0;
    for (const QJsonValue& option : poll.value(QStringLiteral("options")).toArray()) {
        // Each option starts at zero, so one without votes still appears in the result.
        tallies.insert(option.toObject().value(QStringLiteral("id")).toString(), 0);
    }
    for (const QStringList& chosen : m_votes) {
        for (const QString& id : chosen) {
            tallies.insert(id, tallies.value(id).toInt() + 1);
            // This counts choices, not voters. If one person picks options 0 and 1 and another
            // picks 1, the tallies are 1 and 2 and the total is 3.
            ++total;
        }
    }
    poll.insert(QStringLiteral("tallies"), tallies);
    poll.insert(QStringLiteral("totalVotes"), total);
    return poll;
}

void Room::sendPollState()
{
    // Null tells clients that there is no poll.
    toAll(event(QStringLiteral("poll:state"),
        { { QStringLiteral("poll"), m_poll ? QJsonValue(pollJson()) : QJsonValue::Null } }));
}

void Room::pollLaunch(const QJsonObject& command)
{
    const QString question = text(command, "question").trimmed();
    const QJsonArray texts = command.value(QStringLiteral("options")).toArray();
    if (question.isEmpty() || texts.size() < 2) {
        return;
    }
    // The running poll has to be recorded before m_poll is replaced and the votes are cleared,
    // because its counts are computed from both.
    if (m_poll) {
        recordPoll();
    }
    const QString pollId = QStringLiteral("p%1").arg(m_nextId++);
    QJsonArray options;
    for (int i = 0; i < texts.size(); ++i) {
        // Option ids contain the poll id, for example "p7-o0" and "p7-o1", so a late vote for an
        // earlier poll matches no option of the new one.
        options.append(QJsonObject { { QStringLiteral("id"), QStringLiteral("%1-o%2").arg(pollId).arg(i) },
            { QStringLiteral("text"), texts.at(i).toString() } });
    }
    QJsonObject poll {
        { QStringLiteral("id"), pollId },
        { QStringLiteral("question"), question },
        { QStringLiteral("options"), options },
        { QStringLiteral("status"), QStringLiteral("live") },
        { QStringLiteral("resultsPublic"), command.value(QStringLiteral("showResults")).toBool() },
        { QStringLiteral("allowMultiple"), command.value(QStringLiteral("allowMultiple")).toBool() },
    };
    QJsonArray correct;
    for (const QJsonValue& index : command.value(QStringLiteral("correctOptions")).toArray()) {
        // The command names correct options by position, while the poll stores ids. The default of
        // -1 makes anything that is not an integer fail the range test.
        const int i = index.toInt(-1);
        if (i >= 0 && i < options.size()) {
            correct.append(options.at(i).toObject().value(QStringLiteral("id")));
        }
    }
    if (!correct.isEmpty()) {
        poll.insert(QStringLiteral("correctOptionIds"), correct);
    }
    const QJsonValue duration = command.value(QStringLiteral("durationSeconds"));
    if (duration.isDouble() && duration.toDouble() > 0) {
        // The duration becomes an absolute time in milliseconds: 30 seconds gives now plus 30000.
        poll.insert(QStringLiteral("closesAt"), nowMs() + duration.toDouble() * 1000.0);
    }
    m_poll = poll;
    m_votes.clear();
    m_voterNames.clear();
    sendPollState();
    toAll(event(QStringLiteral("poll:history"), { { QStringLiteral("polls"), m_pollHistory } }));
}

// Adds the poll to the history or replaces the entry with the same id. Ending a poll and then
// revealing it thus leaves one entry with the latest state, not two.
void Room::recordPoll()
{
    const QJsonObject poll = pollJson();
    for (qsizetype i = 0; i < m_pollHistory.size(); ++i) {
        if (m_pollHistory.at(i).toObject().value(QStringLiteral("id")) == poll.value(QStringLiteral("id"))) {
            m_pollHistory.replace(i, poll);
            return;
        }
    }
    m_pollHistory.append(poll);
}

void Room::pollVote(RoomMember& voter, const QJsonObject& command)
{
    if (!m_poll || text(*m_poll, "status") != QLatin1String("live")) {
        refuse(voter.id, QStringLiteral("This poll is closed."));
        return;
    }
    QStringList valid;
    for (const QJsonValue& option : m_poll->value(QStringLiteral("options")).toArray()) {
        valid.append(option.toObject().value(QStringLiteral("id")).toString());
    }
    QStringList chosen;
    for (const QJsonValue& id : command.value(QStringLiteral("optionIds")).toArray()) {
        // Unknown ids are dropped and repeats collapse, so the same option sent twice counts once
        // and also passes as a single choice.
        if (valid.contains(id.toString()) && !chosen.contains(id.toString())) {
            chosen.append(id.toString());
        }
    }
    if (chosen.isEmpty() || (chosen.size() > 1 && !m_poll->value(QStringLiteral("allowMultiple")).toBool())) {
        refuse(voter.id, QStringLiteral("Choose an option."));
        return;
    }
    // Voting again replaces the earlier choice, so each person's latest vote counts.
    m_votes.insert(voter.id, chosen);
    // The name is kept beside the vote, so the voter list and the leaderboard can still name
    // someone who has left.
    m_voterNames.insert(voter.id, voter.name);
    sendPollState();
    QJsonArray voters;
    for (auto it = m_votes.cbegin(); it != m_votes.cend(); ++it) {
        voters.append(QJsonObject { { QStringLiteral("name"), m_voterNames.value(it.key()) },
            { QStringLiteral("optionIds"), QJsonArray::fromStringList(it.value()) } });
    }
    // Who voted for what goes to moderators only; the poll state sent to everyone holds just the
    // counts.
    toModerators(event(QStringLiteral("poll:voters"),
        { { QStringLiteral("pollId"), text(*m_poll, "id") }, { QStringLiteral("voters"), voters } }));
}

void Room::pollEnd()
{
    if (!m_poll) {
        return;
    }
    // The status is set before sending and recording, so both the event and the history entry show
    // the poll as ended. pollVote() refuses from here on.
    m_poll->insert(QStringLiteral("status"), QStringLiteral("ended"));
    sendPollState();
    recordPoll();
    toAll(event(QStringLiteral("poll:history"), { { QStringLiteral("polls"), m_pollHistory } }));
    const QJsonArray correct = m_poll->value(QStringLiteral("correctOptionIds")).toArray();
    if (!correct.isEmpty()) {
        QJsonArray entries;
        for (auto it = m_votes.cbegin(); it != m_votes.cend(); ++it) {
            int score = 0;
            for (const QString& id : it.value()) {
                // The score is the number of correct options chosen, and wrong ones cost nothing.
                // With options 0 and 2 correct, a voter who picked 0 and 1 scores 1. The entries
                // are not sorted by score.
                score += correct.contains(QJsonValue(id)) ? 1 : 0;
            }
            entries.append(QJsonObject {
                { QStringLiteral("name"), m_voterNames.value(it.key()) }, { QStringLiteral("score"), score } });
        }
        toAll(event(QStringLiteral("poll:leaderboard"), { { QStringLiteral("entries"), entries } }));
    }
}

void Room::pollReveal()
{
    // Works for a live poll as well as an ended one. A live poll enters the history here already
    // and is replaced there when it ends.
    if (m_poll) {
        m_poll->insert(QStringLiteral("resultsPublic"), true);
        sendPollState();
        recordPoll();
        toAll(event(QStringLiteral("poll:history"), { { QStringLiteral("polls"), m_pollHistory } }));
    }
}

// Works out the results afresh from all submissions, one entry per question in the order of the
// set. Requires m_pollSet to be set.
QJsonObject Room::pollSetJson() const
{
    QJsonObject set = *m_pollSet;
    set.insert(QStringLiteral("responseCount"), static_cast<int>(m_pollSetAnswers.size()));
    const QJsonArray questions = set.value(QStringLiteral("questions")).toArray();
    QJsonArray results;
    for (const QJsonValue& qv : questions) {
        const QJsonObject q = qv.toObject();
        const QString qid = text(q, "id");
        const int optionCount = static_cast<int>(q.value(QStringLiteral("options")).toArray().size());
        QList<int> counts(optionCount, 0);
        QJsonArray texts;
        int answered = 0;
        double ratingSum = 0;
        int ratings = 0;
        for (auto it = m_pollSetAnswers.cbegin(); it != m_pollSetAnswers.cend(); ++it) {
            for (const QJsonValue& av : it.value()) {
                const QJsonObject a = av.toObject();
                if (text(a, "q") != qid) {
                    continue;
                }
                ++answered;
                for (const QJsonValue& index : a.value(QStringLiteral("options")).toArray()) {
                    const int i = index.toInt(-1);
                    // Positions outside the question's options are ignored, which keeps the index
                    // into counts in range.
                    if (i >= 0 && i < optionCount) {
                        ++counts[i];
                    }
                }
                if (a.value(QStringLiteral("text")).isString()) {
                    texts.append(QJsonObject { { QStringLiteral("name"), m_pollSetNames.value(it.key()) },
                        { QStringLiteral("text"), text(a, "text") } });
                }
                if (a.value(QStringLiteral("rating")).isDouble()) {
                    ratingSum += a.value(QStringLiteral("rating")).toDouble();
                    ++ratings;
                }
            }
        }
        QJsonArray countArray;
        for (int c : counts) {
            countArray.append(c);
        }
        QJsonObject result { { QStringLiteral("q"), qid }, { QStringLiteral("answered"), answered },
            { QStringLiteral("counts"), countArray }, { QStringLiteral("texts"), texts } };
        // The average is left out when nobody gave a rating, which also avoids dividing by zero.
        // Ratings of 4 and 5 give 4.5.
        if (ratings > 0) {
            result.insert(QStringLiteral("average"), ratingSum / ratings);
        }
        results.append(result);
    }
    set.insert(QStringLiteral("results"), results);
    return set;
}

void Room::sendPollSetState()
{
    // Results reach attendees only once the host shares them.
    for (const RoomMember& m : QList<RoomMember>(m_members)) {
        QJsonValue payload = QJsonValue::Null;
        if (m_pollSet) {
            QJsonObject set = pollSetJson();
            if (!m.isStaff() && !set.value(QStringLiteral("resultsShared")).toBool()) {
                set.remove(QStringLiteral("results"));
            }
            payload = set;
        }
        toOne(m.id, event(QStringLiteral("pollset:state"), { { QStringLiteral("set"), payload } }));
    }
}

void Room::pollSetLaunch(const QJsonObject& command)
{
    const QJsonObject set = command.value(QStringLiteral("set")).toObject();
    if (!set.value(QStringLiteral("questions")).isArray() || !set.value(QStringLiteral("id")).isString()) {
        return;
    }
    // A run enters the history only when the next one replaces it, and this must happen before the
    // answers are cleared, as the results are computed from them.
    if (m_pollSet) {
        m_pollSetHistory.append(pollSetJson());
    }
    m_pollSet = QJsonObject {
        { QStringLiteral("id"), QStringLiteral("r%1").arg(m_nextId++) },
        { QStringLiteral("setId"), text(set, "id") },
        { QStringLiteral("name"), text(set, "name") },
        { QStringLiteral("quiz"), set.value(QStringLiteral("quiz")).toBool() },
        { QStringLiteral("questions"), set.value(QStringLiteral("questions")) },
        { QStringLiteral("status"), QStringLiteral("live") },
        { QStringLiteral("resultsShared"), false },
    };
    m_pollSetAnswers.clear();
    m_pollSetNames.clear();
    sendPollSetState();
    toAll(event(QStringLiteral("pollset:history"), { { QStringLiteral("sets"), m_pollSetHistory } }));
}

void Room::pollSetSubmit(RoomMember& member, const QJsonObject& command)
{
    const auto reject = [&](const QString& question) {
        toOne(member.id,
            event(QStringLiteral("pollset:submitted"),
                { { QStringLiteral("ok"), false }, { QStringLiteral("question"), question } }));
    };
    if (!m_pollSet || text(*m_pollSet, "status") != QLatin1String("live") || m_pollSetAnswers.contains(member.id)) {
        // An empty question means the submission as a whole was not accepted: no set is open, or
        // this member has already answered. Otherwise the reply names the first required question
        // without an answer.
        reject(QString());
        return;
    }
    const QJsonArray answers = command.value(QStringLiteral("answers")).toArray();
    for (const QJsonValue& qv : m_pollSet->value(QStringLiteral("questions")).toArray()) {
        const QJsonObject q = qv.toObject();
        if (!q.value(QStringLiteral("required")).toBool()) {
            continue;
        }
        // A question counts as answered when some entry carries its id; what the entry holds is
        // not looked at.
        const bool answered = std::any_of(answers.begin(), answers.end(),
            [&](const QJsonValue& a) { return a.toObject().value(QStringLiteral("q")).toString() == text(q, "id"); });
        if (!answered) {
            reject(text(q, "id"));
            return;
        }
    }
    // Stored only after every check has passed, so a rejected member can correct the answers and
    // submit again.
    m_pollSetAnswers.insert(member.id, answers);
    m_pollSetNames.insert(member.id, member.name);
    toOne(member.id, event(QStringLiteral("pollset:submitted"), { { QStringLiteral("ok"), true } }));
    sendPollSetState();
}

void Room::pollSetEnd()
{
    if (m_pollSet) {
        // The answers stay in place, so the results can still be shared after the end.
        m_pollSet->insert(QStringLiteral("status"), QStringLiteral("ended"));
        sendPollSetState();
    }
}

void Room::pollSetShare(const QJsonObject& command)
{
    // Sharing can be switched on and off again, while the set is live or after it has ended. A
    // value that is not a boolean is ignored.
    if (m_pollSet && command.value(QStringLiteral("shared")).isBool()) {
        m_pollSet->insert(QStringLiteral("resultsShared"), command.value(QStringLiteral("shared")).toBool());
        sendPollSetState();
    }
}

} // namespace devserver
