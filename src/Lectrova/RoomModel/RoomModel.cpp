/*
 * Joins the room's socket, its state, media, replay and recording to the signals the views listen
 * to. Socket events are posted through later(); a frame is applied to a copy of the state, and
 * setState() puts the copy in place, signals the parts that changed and runs the reactions in
 * stateChangedFrom(). Commands leave through send(), which needs a joined room. A timer renews the
 * token for the socket, the replay player and the engine, and a generation number makes outdated
 * renewals give up. The unread chat count is cached and corrected from the differences between two
 * chat lists.
 */
#include "Lectrova/RoomModel/RoomModel.h"

#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/RoomModel/ReprisaPlayerModel.h"
#include "Lectrova/RoomModel/RoomModelSupport.h"
#include "LectrovaCore/Async/MainThread.h"
#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaCore/Room/RoomSocket.h"

#include <QMetaMethod>
#include <QUuid>

namespace lectrova {

namespace {

// The tracks of the roster's records in [from, to) but the viewer's own, in order.
QList<PublishedTrack> tracksIn(
    const RecordList<RoomParticipant>& roster, qsizetype from, qsizetype to, const QString& myId)
{
    QList<PublishedTrack> out;
    for (qsizetype i = from; i < to; ++i) {
        const RoomParticipant& participant = roster.at(i);
        if (participant.tracks && !sameText(participant.id, myId)) {
            out.append(*participant.tracks);
        }
    }
    return out;
}

// Whether the remote tracks read from the whole roster differ. For one viewer, the records before and after the
// stretch where the rosters differ are equal, tracks and all, so only that stretch is read.
bool remoteTracksChanged(const RoomState& before, const RoomState& after)
{
    // Without two snapshots of the same viewer the shortcut does not hold: another own id leaves
    // out another participant, so equal records could still give different tracks.
    if (!before.snapshot || !after.snapshot || before.snapshot->me.id != after.snapshot->me.id) {
        return after.remoteTracks() != before.remoteTracks();
    }
    const RecordList<RoomParticipant>& was = before.snapshot->roster;
    const RecordList<RoomParticipant>& is = after.snapshot->roster;
    const auto d = is.differenceFrom(was);
    const QString& myId = after.snapshot->me.id;
    // Example: a participant inserted after the first 3 of 10 gives head 3 and tail 7. The new
    // roster of 11 is read in [3, 4) and the old one in [3, 3), so one record is looked at instead
    // of 21.
    return tracksIn(is, d.head, is.size() - d.tail, myId) != tracksIn(was, d.head, was.size() - d.tail, myId);
}

} // namespace

std::shared_ptr<RoomModel> RoomModel::create(
    JoinInfo info, QString displayName, DeepLink source, MediaStart start, Services services)
{
    // Code further on uses prefs without a check, so it must be set here.
    if (!services.prefs) {
        services.prefs = std::make_shared<Prefs>();
    }
    // A room has to be owned by a shared_ptr: later() and the socket's handlers depend on
    // weak_from_this().
    return std::shared_ptr<RoomModel>(new RoomModel(
        std::move(info), std::move(displayName), std::move(source), std::move(start), std::move(services)));
}

RoomModel::RoomModel(JoinInfo info, QString displayName, DeepLink source, MediaStart start, Services services)
    : m_services(std::move(services))
    , m_info(std::move(info))
    , m_displayName(std::move(displayName))
    , m_source(std::move(source))
    , m_start(std::move(start))
    , m_recorder(m_services.makeRecorder ? m_services.makeRecorder() : nullptr)
    , m_overlay(m_services.surfaces ? m_services.surfaces->makeOverlay() : ShareSurfaces::none()->makeOverlay())
{
    // Only a value equal to false skips the early preparation.
    if (m_services.media.prepare && m_info.mediaConfigured != false) {
        m_services.media.prepare();
    }
    m_tokenTimer.setSingleShot(true);
    QObject::connect(&m_tokenTimer, &QTimer::timeout, this, [this] {
        // Read when the timer fires and compared again when the posted work runs, so a leave() or
        // a new connect() in between cancels this refresh.
        const quint64 generation = m_tokenGeneration;
        later([generation](RoomModel& room) { detach(room.refreshTokenOnce(generation)); });
    });
    // No shared_ptr owns the room yet, so weak_from_this() is still empty: an area's constructor
    // must not rely on later().
    m_stageArea = std::make_unique<StageArea>(*this);
    m_mediaArea = std::make_unique<MediaArea>(*this);
    m_shareArea = std::make_unique<ShareArea>(*this);
    m_recordingArea = std::make_unique<RecordingArea>(*this);
    m_chatArea = std::make_unique<ChatArea>(*this);
    m_peopleArea = std::make_unique<PeopleArea>(*this);
    m_questionsArea = std::make_unique<QuestionsArea>(*this);
    m_pollsArea = std::make_unique<PollsArea>(*this);
    m_overlaysArea = std::make_unique<OverlaysArea>(*this);
}

RoomModel::~RoomModel()
{
    // The engine stops here, on the main thread, even when something else still holds it (an operation under way,
    // a track's frames).
    if (m_engine) {
        m_engine->shutdown();
    }
}

void RoomModel::later(std::function<void(RoomModel&)> work)
{
    // Given a weak pointer, so that waiting work does not by itself keep the room alive.
    onMainThread(weak_from_this(), std::move(work));
}

// --- The room link ---

void RoomModel::connect(const QUrl& url, const QString& token)
{
    std::optional<QString> name;
    if (!m_displayName.isEmpty()) {
        name = m_displayName;
    }
    auto socket = std::make_unique<RoomSocket>(url, token, name, m_services.socketTimings);
    m_roomToken = token;
    // Starts a new generation, so a refresh still waiting from an earlier connect() cannot
    // overwrite the token just set.
    keepTokenFresh();

    // The socket calls on this thread, but a handler must not run the room's work inside the socket's own call:
    // that work may leave the room or let the application drop it.
    std::weak_ptr<RoomModel> weak = weak_from_this();
    // The room owns the socket and the socket owns its handlers. A shared_ptr captured here would
    // close that circle and keep the room from ever being destroyed, hence the weak one.
    socket->onOpen = [weak] {
        if (const auto self = weak.lock()) {
            self->later([](RoomModel& room) { room.opened(); });
        }
    };
    socket->onMessage = [weak](const QByteArray& frame) {
        if (const auto self = weak.lock()) {
            // The frame is captured by value, because the work may run after the handler's
            // argument is gone.
            self->later([frame](RoomModel& room) { room.received(frame); });
        }
    };
    socket->onClose = [weak](RoomClosure closure) {
        if (const auto self = weak.lock()) {
            self->later([closure](RoomModel& room) { room.closed(closure); });
        }
    };
    // The handlers are set and the socket is stored before connect(), so its first event finds
    // both in place.
    m_socket = std::move(socket);
    m_socket->connect();
}

void RoomModel::opened()
{
    setConnected(true);
    if (m_closure) {
        m_closure.reset();
        Q_EMIT closureChanged();
    }
    // An open socket is not a joined room yet: send() refuses commands until received() sees the
    // frame that marks the join.
    m_awaitingSync = true;
}

void RoomModel::received(const QByteArray& frame)
{
    // Applied to a copy, so that setState() can compare the state before the frame with the one
    // after it.
    RoomState next = m_state;
    next.apply(frame, clock());
    setState(std::move(next));

    // Runs once per opening of the socket, so after a reconnect the error is cleared and
    // announce() called again. The frame itself has been applied by then.
    if (m_awaitingSync && marksJoined(frame)) {
        m_awaitingSync = false;
        m_joined = true;
        RoomState cleared = m_state;
        cleared.lastError.reset();
        setState(std::move(cleared));
        announce();
    }
}

void RoomModel::closed(RoomClosure closure)
{
    setConnected(false);
    m_joined = false;
    m_closure = closure;
    Q_EMIT closureChanged();
    // With a closure that allows reconnecting, the media keep running; otherwise they stop here.
    if (!closure.shouldReconnect()) {
        stopMedia();
    }
}

RoomModel::Parts RoomModel::changedParts(const RoomState& before, const RoomState& after)
{
    // Field by field as the states' own equality compares them, so that no part changed exactly when the states are
    // equal. The big lists share their storage with the state they were copied from, so an unchanged one compares at
    // the cost of its chunks.
    Parts parts;
    if (before.endedByHost != after.endedByHost || before.removed != after.removed
        || before.forceMuteCount != after.forceMuteCount || !sameText(before.lastError, after.lastError)) {
        parts |= Part::session;
    }
    if (before.reactions != after.reactions) {
        parts |= Part::reactions;
    }
    if (before.captions != after.captions) {
        parts |= Part::captions;
    }
    if (before.myVote != after.myVote || before.pollSetRejected != after.pollSetRejected) {
        parts |= Part::polls;
    }
    if (before.videoEnding != after.videoEnding) {
        parts |= Part::settings;
    }
    // When one side has no snapshot, everything read from a snapshot counts as changed. When
    // neither has one, the fields compared above are the whole answer.
    if (!before.snapshot || !after.snapshot) {
        if (before.snapshot.has_value() != after.snapshot.has_value()) {
            parts |= Part::roster | Part::me | Part::chat | Part::questions | Part::polls | Part::settings;
        }
        return parts;
    }
    const RoomSnapshot& a = *before.snapshot;
    const RoomSnapshot& b = *after.snapshot;
    if (a.roster != b.roster || a.attendeeCount != b.attendeeCount) {
        parts |= Part::roster;
    }
    if (!(a.me == b.me)) {
        parts |= Part::me;
    }
    if (a.chat != b.chat) {
        parts |= Part::chat;
    }
    if (a.qna != b.qna) {
        parts |= Part::questions;
    }
    // The flag may be set from the vote or the rejection above; then these longer comparisons are
    // skipped.
    if (!parts.testFlag(Part::polls)
        && (a.poll != b.poll || a.pollLeaderboard != b.pollLeaderboard || a.pollHistory != b.pollHistory
            || a.pollVoters != b.pollVoters || a.pollSet != b.pollSet || a.pollSetHistory != b.pollSetHistory
            || a.pollSetSubmitted != b.pollSetSubmitted)) {
        parts |= Part::polls;
    }
    if (!parts.testFlag(Part::settings)
        && !(sameText(a.title, b.title) && sameText(a.status, b.status) && a.broadcasting == b.broadcasting
            && a.recording == b.recording && sameText(a.chatMode, b.chatMode) && a.qnaEnabled == b.qnaEnabled
            && a.raiseHandEnabled == b.raiseHandEnabled && sameText(a.waitingRoom, b.waitingRoom)
            && a.playback == b.playback && a.voiceOver == b.voiceOver && sameText(a.startedAt, b.startedAt)
            && a.aiChat == b.aiChat && a.aiDrafts == b.aiDrafts && a.hideAttendeeCount == b.hideAttendeeCount
            && a.panelistsSeeAttendees == b.panelistsSeeAttendees && a.chatCooldownSeconds == b.chatCooldownSeconds
            && sameText(a.forcedLayout, b.forcedLayout))) {
        parts |= Part::settings;
    }
    return parts;
}

void RoomModel::setState(RoomState state)
{
    // The new state is in place before any signal goes out, so a slot that reads the model gets
    // the new values. The old one is kept as a value for the comparison and the reactions.
    const RoomState previous = std::exchange(m_state, std::move(state));
    // A frame that changes nothing (a ping, a repeated event) tells the views nothing; the reactions still run, as
    // they do after every assignment.
    Parts parts = changedParts(previous, m_state);
    // A field that the parts do not name yet still reaches the views: they hear of it as a change of the settings.
    // The whole comparison runs only for frames that changed no named part, which are mostly pings.
    if (parts.toInt() == 0 && !(previous == m_state)) {
        parts = Part::settings;
    }
    if (parts.toInt() != 0) {
        Q_EMIT stateChanged();
        Q_EMIT partsChanged(parts);
    }
    stateChangedFrom(previous);
}

void RoomModel::stateChangedFrom(const RoomState& previous)
{
    const RoomState& now = m_state;

    // True for the first snapshot. The work is posted instead of run inside the state change, and
    // it carries the value m_mediaStops has now, not the one it may have when the work runs.
    if (!previous.snapshot && now.snapshot) {
        later([stops = m_mediaStops](RoomModel& room) { detach(room.firstSync(stops)); });
    }

    // A count instead of a flag lets a second mute be noticed: after the viewer has unmuted, going
    // from 1 to 2 mutes again. With the microphone already off there is neither a change nor a
    // notice.
    if (now.forceMuteCount != previous.forceMuteCount && m_micOn) {
        setMic(false);
        setMediaNotice(QStringLiteral("The host muted your microphone."));
    }

    // This tests the state, not the moment it changes, so it holds again at later state changes
    // and stopMedia() has to bear repeated calls.
    if (now.endedByHost || now.removed) {
        stopMedia();
    }

    // The tracks are read from the whole roster: only a change of the roster or of the viewer can change them.
    const bool sameRoster = previous.snapshot && now.snapshot && previous.snapshot->roster == now.snapshot->roster
        && previous.snapshot->me.id == now.snapshot->me.id;
    if (!sameRoster && remoteTracksChanged(previous, now)) {
        reconcile();
    }

    const auto playbackOf = [](const RoomState& s) -> std::optional<PlaybackView> {
        return s.snapshot ? s.snapshot->playback : std::nullopt;
    };
    const std::optional<PlaybackView> playback = playbackOf(now);
    // Losing the snapshot also counts as a change and passes an empty view on.
    if (playback != playbackOf(previous) && m_reprisa) {
        m_reprisa->apply(playback);
    }

    if (m_info.webinar.type == QLatin1String("simulive") && ownRole() == ParticipantRole::host) {
        const bool onAir = reprisaOnAir();
        // The flag is set before the start is posted, so another state change in between does not
        // post a second one. A recording that was already running leaves the flag unset and is
        // therefore not stopped when the replay goes off air. The snapshot can be read here
        // because reprisaOnAir() has found one.
        if (onAir && now.snapshot->status == QLatin1String("live") && !m_reprisaRecording && !recorderRunning()) {
            m_reprisaRecording = true;
            // The cloud is used only if an upload function is set and the preference asks for it.
            const bool cloud = uploadRecording && m_services.prefs->recordingCloudFirst();
            later([cloud](RoomModel& room) { detach(room.startRecording(cloud)); });
        } else if (!onAir && m_reprisaRecording) {
            m_reprisaRecording = false;
            later([](RoomModel& room) { detach(room.stopRecording()); });
        }
    }

    // Going from false to true or back is announced, and so is unset to true. Unset to false stays
    // silent, as does a value that becomes unset. The first snapshot is silent too, even if a
    // recording already runs, since there is no earlier one to compare with.
    if (previous.snapshot && now.snapshot) {
        const std::optional<bool>& was = previous.snapshot->recording;
        const std::optional<bool>& is = now.snapshot->recording;
        if (was && is && *was != *is) {
            playAnnouncement(*is);
        } else if (!was && is == true) {
            playAnnouncement(true);
        }
    }
}

void RoomModel::keepTokenFresh()
{
    // Refreshes begun under the old number give up at their next check, even if their answer is
    // still to come.
    ++m_tokenGeneration;
    scheduleTokenRefresh(AppTimings::current().tokenRefresh);
}

void RoomModel::scheduleTokenRefresh(std::chrono::milliseconds wait)
{
    // The timer is single-shot and starting it again replaces a wait still running, so at most one
    // wait is pending.
    m_tokenTimer.start(wait);
}

QCoro::Task<void> RoomModel::refreshTokenOnce(quint64 generation)
{
    if (m_left || generation != m_tokenGeneration) {
        co_return;
    }
    std::weak_ptr<RoomModel> weak = weak_from_this();
    std::optional<QString> token;
    if (refreshToken) {
        // A copy, because refreshToken may be replaced during the wait while the coroutine it
        // started still uses what the function object holds.
        const auto ask = refreshToken;
        try {
            token = co_await ask();
        } catch (...) {
            // An exception is treated like an answer without a token: the old token stays in use
            // and the shorter path below schedules a retry.
            token.reset();
        }
    }
    // During the wait the room may have been destroyed, left or connected anew. Its members must
    // not be touched before lock() succeeds, and an answer for an old generation is dropped
    // without a new timer.
    const auto self = weak.lock();
    if (!self || m_left || generation != m_tokenGeneration) {
        co_return;
    }
    if (token) {
        m_roomToken = token;
        if (m_socket) {
            m_socket->update(*token);
        }
        if (m_reprisa) {
            m_reprisa->useToken(*token);
        }
        if (m_engine) {
            m_engine->update(*token);
        }
        scheduleTokenRefresh(AppTimings::current().tokenRefresh);
    } else {
        scheduleTokenRefresh(AppTimings::current().tokenRetry);
    }
}

const RoomClock& RoomModel::clock() const
{
    return m_services.clock ? *m_services.clock : RoomClock::system();
}

bool RoomModel::send(const QJsonObject& command)
{
    // Before the join nothing is sent, and the last error stays as it is.
    if (!m_joined) {
        return false;
    }
    // The error of an earlier command is cleared through setState(), so the views hear of it. A
    // slot can run inside that call and leave the room, so the socket and m_left are checked only
    // afterwards.
    RoomState cleared = m_state;
    cleared.lastError.reset();
    setState(std::move(cleared));
    if (!m_socket) {
        return false;
    }
    m_socket->send(command);
    // A left socket drops what it is given.
    return !m_left;
}

bool RoomModel::sendChat(const QString& text, const std::optional<QString>& toId)
{
    // Text made up of blanks alone is refused before send(), so it does not clear the last error
    // either.
    const QString body = text.trimmed();
    if (body.isEmpty()) {
        return false;
    }
    // Each call makes a new message id. True means that the socket was given the command, not that
    // the server accepted it.
    return send(RoomCommand::chatSend(body, QUuid::createUuid(), toId));
}

void RoomModel::messagePrivately(const QString& participantId)
{
    if (!isModerator(ownRole()) || participantId.isEmpty()) {
        return;
    }
    // Writing to oneself is ignored. Before the first snapshot the own id is not known here, and
    // the check lets any id through.
    if (m_state.snapshot && participantId == m_state.snapshot->me.id) {
        return;
    }
    setChatTo(participantId);
    // The floating chat panel answers while the viewer shares; otherwise the room window's chat.
    if (isSignalConnected(QMetaMethod::fromSignal(&RoomModel::openChatFloating))) {
        Q_EMIT openChatFloating();
    } else {
        Q_EMIT openChat();
    }
}

bool RoomModel::leaveIsAnswered() const
{
    // Tells whether anything is connected to requestLeave, since emitting a signal nobody listens
    // to would do nothing.
    return isSignalConnected(QMetaMethod::fromSignal(&RoomModel::requestLeave));
}

void RoomModel::loadSavedPolls()
{
    if (!isModerator(ownRole()) || !fetchSavedPolls) {
        return;
    }
    const auto fetch = fetchSavedPolls;
    later([fetch](RoomModel& room) {
        // This lambda is a coroutine and captures nothing on purpose: the lambda object is gone
        // after the call, while parameters are copied into the coroutine and last until it ends.
        // The shared pointer among them keeps the room alive until the answer is there.
        detach([](std::shared_ptr<RoomModel> self, auto fetch) -> QCoro::Task<void> {
            std::optional<SavedPolls> polls;
            try {
                polls = co_await fetch();
            } catch (...) {
                polls.reset();
            }
            // A failed fetch leaves the polls loaded earlier untouched.
            if (!polls) {
                co_return;
            }
            self->m_savedPolls = polls->items;
            Q_EMIT self->savedPollsChanged();
            self->m_pollLibrary = polls->library;
            Q_EMIT self->pollLibraryChanged();
        }(room.shared_from_this(), fetch));
    });
}

void RoomModel::leave()
{
    // Raising the generation ends a refresh that is already waiting; stopping the timer ends one
    // that has not begun.
    ++m_tokenGeneration;
    m_tokenTimer.stop();
    m_left = true;
    // The recording is finished while the media still run, and the socket is left last.
    if (recorderRunning()) {
        finishRecordingOnLeave();
    }
    stopMedia();
    if (m_socket) {
        m_socket->leave();
    }
}

ParticipantRole RoomModel::ownRole() const
{
    // Until the first snapshot arrives, the role given at the join applies.
    return m_state.snapshot ? m_state.snapshot->me.role : m_info.participant.role;
}

namespace {

// How many messages of a chat carry exactly this id.
qsizetype carrying(const RecordList<RoomChatMessage>& chat, const QString& id)
{
    // Unread counts are counts of messages, not of ids, so an id that occurs at positions 2 and 5
    // counts as 2.
    qsizetype count = 0;
    // An id found nowhere as a text is found nowhere exactly: most ids are looked up in the dense hashes alone.
    const qsizetype first = chat.indexOf(id);
    for (qsizetype i = first < 0 ? chat.size() : first; i < chat.size(); ++i) {
        count += chat.at(i).id == id ? 1 : 0;
    }
    return count;
}

// The messages in [from, to) of a chat whose ids are not among the seen ones.
qsizetype unseenIn(const RecordList<RoomChatMessage>& chat, qsizetype from, qsizetype to, const QSet<QString>& seen)
{
    qsizetype unseen = 0;
    qsizetype i = 0;
    for (const RoomChatMessage& message : chat) {
        if (i >= to) {
            break;
        }
        // The index moves on for skipped messages too; with from 2 and to 4, the messages at 2 and
        // 3 are looked at.
        if (i++ >= from) {
            unseen += seen.contains(message.id) ? 0 : 1;
        }
    }
    return unseen;
}

} // namespace

int RoomModel::unreadChat() const
{
    const RecordList<RoomChatMessage> chat = m_state.snapshot ? m_state.snapshot->chat : RecordList<RoomChatMessage>();
    // m_unseen holds how many messages of m_unreadOf have ids outside m_chatSeenIds; when empty,
    // the whole chat is counted. Otherwise the stretch that differs is counted in the new list and
    // subtracted for the old one. If 100 messages grow by 2 unseen ones, head is 100 and tail 0,
    // so 2 are added and none subtracted.
    if (!m_unseen) {
        m_unseen = unseenIn(chat, 0, chat.size(), m_chatSeenIds);
    } else if (chat != m_unreadOf) {
        // Only the messages between the two chats' common head and tail changed.
        const auto d = chat.differenceFrom(m_unreadOf);
        *m_unseen += unseenIn(chat, d.head, chat.size() - d.tail, m_chatSeenIds)
            - unseenIn(m_unreadOf, d.head, m_unreadOf.size() - d.tail, m_chatSeenIds);
    }
    // Must be stored together with the count: setChatSeen() corrects m_unseen by looking ids up in
    // this list.
    m_unreadOf = chat;
    // A count of seen messages beyond those the chat held when it was given covers messages still to come.
    const qsizetype spare = std::max<qsizetype>(0, m_chatSeen - m_chatSeenIds.size());
    // Example: 5 seen is set while the chat holds 3 messages, so 3 ids are known and 2 are spare.
    // Two new messages give 2 - 2 = 0 unread, and a third gives 1.
    return static_cast<int>(std::max<qsizetype>(0, *m_unseen - spare));
}

bool RoomModel::reprisaOnAir() const
{
    return m_state.snapshot && m_state.snapshot->playback && m_state.snapshot->playback->mode == QLatin1String("live");
}

void RoomModel::setChatSeen(int seen)
{
    // The first `seen` messages, as they stand now, are the ones seen.
    const RecordList<RoomChatMessage> chat = m_state.snapshot ? m_state.snapshot->chat : RecordList<RoomChatMessage>();
    // Kept within the chat: -1 marks 0 messages, and 50 in a chat of 30 marks 30. m_chatSeen still
    // stores the number as given, which is where spare seen messages come from.
    const qsizetype marked = std::min<qsizetype>(std::max(seen, 0), chat.size());
    // While the messages seen before are still the chat's first ones, the new ids are those after them.
    if (marked >= m_chatSeenMarked && chat.differenceFrom(m_chatSeenFrom).head >= m_chatSeenMarked) {
        // With 10 messages marked before and 12 now, only those at index 10 and 11 are looked at.
        QList<QString> added;
        for (qsizetype i = m_chatSeenMarked; i < marked; ++i) {
            if (!m_chatSeenIds.contains(chat.at(i).id)) {
                added.append(chat.at(i).id);
            }
        }
        // Updated even when the call then returns without a signal, so that the next call compares
        // with the current chat.
        m_chatSeenFrom = chat;
        m_chatSeenMarked = marked;
        if (seen == m_chatSeen && added.isEmpty()) {
            return;
        }
        m_chatSeen = seen;
        // The unread count follows the few ids that changed; many are counted again.
        constexpr qsizetype fewAdded = 64;
        if (added.size() > fewAdded) {
            m_unseen.reset();
        }
        for (const QString& id : std::as_const(added)) {
            // Asked again because the list may hold an id twice: it was filled before any of its
            // ids went into the set. Without this check the second one would be subtracted again.
            if (!m_chatSeenIds.contains(id)) {
                m_chatSeenIds.insert(id);
                // The cached count belongs to m_unreadOf, which may be older than the chat here,
                // so the id is counted in that list. unreadChat() makes up the difference between
                // the two lists later, using the enlarged set.
                if (m_unseen) {
                    *m_unseen -= carrying(m_unreadOf, id);
                }
            }
        }
        Q_EMIT chatSeenChanged();
        return;
    }
    // Every message seen before and now, as while the chat is shown: a deletion or an edit changes only the ids of
    // the messages between the two chats' common head and tail.
    if (marked == chat.size() && m_chatSeenMarked == m_chatSeenFrom.size()) {
        constexpr qsizetype fewChanged = 64;
        const auto d = chat.differenceFrom(m_chatSeenFrom);
        // Deleting the message at index 50 of 200 gives head 50 and tail 149, so oldEnd is 51 and
        // newEnd is 50: one old id to check and no new one.
        const qsizetype oldEnd = m_chatSeenFrom.size() - d.tail;
        const qsizetype newEnd = chat.size() - d.tail;
        if (oldEnd - d.head <= fewChanged && newEnd - d.head <= fewChanged) {
            bool changed = false;
            for (qsizetype i = d.head; i < oldEnd; ++i) {
                const QString& id = m_chatSeenFrom.at(i).id;
                // The id stays if another message of the new chat still carries it. remove() is
                // true only when the id was in the set, so a repeated id is added back to the
                // count once.
                if (!chat.containsId(id) && m_chatSeenIds.remove(id)) {
                    changed = true;
                    if (m_unseen) {
                        *m_unseen += carrying(m_unreadOf, id);
                    }
                }
            }
            for (qsizetype i = d.head; i < newEnd; ++i) {
                const QString& id = chat.at(i).id;
                if (!m_chatSeenIds.contains(id)) {
                    m_chatSeenIds.insert(id);
                    changed = true;
                    if (m_unseen) {
                        *m_unseen -= carrying(m_unreadOf, id);
                    }
                }
            }
            m_chatSeenFrom = chat;
            m_chatSeenMarked = marked;
            if (seen == m_chatSeen && !changed) {
                return;
            }
            m_chatSeen = seen;
            Q_EMIT chatSeenChanged();
            return;
        }
    }
    // The general way, for instance when the mark moves back from 20 to 5 or when too many
    // messages changed: the set is built again from the marked messages.
    QSet<QString> ids;
    for (qsizetype i = 0; i < marked; ++i) {
        ids.insert(chat.at(i).id);
    }
    m_chatSeenFrom = chat;
    m_chatSeenMarked = marked;
    if (seen == m_chatSeen && ids == m_chatSeenIds) {
        return;
    }
    m_chatSeen = seen;
    m_chatSeenIds = std::move(ids);
    // The set was replaced as a whole, so the next unreadChat() counts from the start.
    m_unseen.reset();
    Q_EMIT chatSeenChanged();
}

void RoomModel::setChatTo(const QString& participantId)
{
    if (participantId == m_chatTo) {
        return;
    }
    m_chatTo = participantId;
    Q_EMIT chatToChanged();
}

QObject* RoomModel::reprisaObject() const
{
    return m_reprisa ? m_reprisa->object() : nullptr;
}

void RoomModel::setReprisa(std::shared_ptr<ReprisaPlayerModel> player)
{
    m_reprisa = std::move(player);
    Q_EMIT reprisaChanged();
}

void RoomModel::setShowSharePicker(bool show)
{
    if (show == m_showSharePicker) {
        return;
    }
    m_showSharePicker = show;
    Q_EMIT showSharePickerChanged();
}

// Setters that tell the views only of real changes.
#define LECTROVA_ROOM_SETTER(Name, member, signal)                                                                     \
    void RoomModel::Name(bool value)                                                                                   \
    {                                                                                                                  \
        if (member == value) {                                                                                         \
            return;                                                                                                    \
        }                                                                                                              \
        member = value;                                                                                                \
        Q_EMIT signal();                                                                                               \
    }
// The value is stored before the signal, so a slot that reads it back gets the new one. Returning
// early on an equal value also keeps a two-way binding from going round in circles.
LECTROVA_ROOM_SETTER(setConnected, m_connected, connectedChanged)
LECTROVA_ROOM_SETTER(setMicOn, m_micOn, micOnChanged)
LECTROVA_ROOM_SETTER(setCameraOn, m_cameraOn, cameraOnChanged)
LECTROVA_ROOM_SETTER(setSharing, m_sharing, sharingChanged)
LECTROVA_ROOM_SETTER(setSharePaused, m_sharePaused, sharePausedChanged)
LECTROVA_ROOM_SETTER(setBusy, m_busy, busyChanged)
LECTROVA_ROOM_SETTER(setRecordingHere, m_recordingHere, recordingHereChanged)
LECTROVA_ROOM_SETTER(setRecordingToCloud, m_recordingToCloud, recordingToCloudChanged)
LECTROVA_ROOM_SETTER(setAnnotating, m_annotating, annotatingChanged)
LECTROVA_ROOM_SETTER(setSoundOnly, m_soundOnly, soundOnlyChanged)
#undef LECTROVA_ROOM_SETTER

void RoomModel::setMediaNotice(std::optional<QString> text)
{
    // Not compared with the earlier text, so the same notice set twice is signalled twice.
    m_mediaNotice = std::move(text);
    Q_EMIT mediaNoticeChanged();
}

void RoomModel::setMediaNoticeText(const QString& text)
{
    // A plain string cannot be absent, so the empty text stands for no notice.
    setMediaNotice(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void RoomModel::setLocalCamera(std::shared_ptr<VideoTrack> track)
{
    // Compares the objects, not their pictures; EngineRoomMedia returns the same wrapper while a
    // track stays, so setting it again is silent.
    if (track == m_localCamera) {
        return;
    }
    m_localCamera = std::move(track);
    Q_EMIT localCameraChanged();
}

void RoomModel::setLocalScreen(std::shared_ptr<VideoTrack> track)
{
    if (track == m_localScreen) {
        return;
    }
    m_localScreen = std::move(track);
    Q_EMIT localScreenChanged();
}

void RoomModel::setRemote(QHash<QString, std::shared_ptr<RemoteTrack>> remote)
{
    m_remote = std::move(remote);
    // Video objects whose track is gone are dropped and the others stay the same objects. erase()
    // returns the next position, so the iterator is advanced only where nothing was erased.
    for (auto it = m_remoteVideo.begin(); it != m_remoteVideo.end();) {
        if (m_remote.contains(it.key())) {
            ++it;
        } else {
            it = m_remoteVideo.erase(it);
        }
    }
    Q_EMIT remoteChanged();
}

void RoomModel::setAnnotation(std::unique_ptr<AnnotationOverlay> annotation)
{
    // Clearing an overlay that is not there is silent; other calls replace it, destroy the earlier
    // one and signal.
    if (!annotation && !m_annotation) {
        return;
    }
    m_annotation = std::move(annotation);
    Q_EMIT annotationChanged();
}

} // namespace lectrova
