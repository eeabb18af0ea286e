/*
 * Connects the room to its media engine, publishes the own microphone and camera, fetches other
 * people's tracks and takes everything down again. Publishing and pulling start at ensureEngine(),
 * which connects on first use and lets later callers wait for the attempt in progress. reconcile()
 * compares the tracks listed in the room state with m_remote, drops what is gone and schedules
 * pullMissing() for the rest, repeated by a timer while something is missing. A coroutine can
 * resume after the room was left or the engine replaced, so m_left, m_engine or the m_mediaStops
 * counter is compared again after a wait.
 */
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/RoomModel/ReprisaPlayerModel.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/RoomModel/RoomModelSupport.h"
#include "LectrovaCore/Async/Gate.h"
#include "LectrovaCore/Room/RoomCommand.h"
#include "LectrovaMedia/Video/RemoteVideoTrack.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"

#include <QCoreApplication>
#include <QSet>

#include <qcoro/qcorotimer.h>

#include <coroutine>
#include <vector>

namespace lectrova {

namespace {

// Keys into m_published. The video key is also the track kind by which videoTrack() tells the own
// camera from the own screen.
const QString audioSlot = QStringLiteral("audio");
const QString videoSlot = QStringLiteral("video");

} // namespace

// Gives the connected engine, connecting it first if needed. The result is null when there is no
// token, media is not configured, the room was left or the connection failed, so callers must test
// it. A failed connect becomes a notice, not an exception, and leaves m_engine null: the next call
// tries again.
QCoro::Task<std::shared_ptr<RoomMedia>> RoomModel::ensureEngine()
{
    // Holds the model until the coroutine ends; the frame itself keeps only a raw this, which
    // could dangle after an await.
    const auto self = shared_from_this();
    if (m_engine) {
        // A copy: QCoro 0.8 moves from a non-const lvalue handed to co_return.
        co_return std::shared_ptr<RoomMedia>(m_engine);
    }
    // A caller that arrives during a connect waits at the gate of the first one and then reads
    // m_engine, which is still null if that connect failed.
    if (m_engineStarting && m_engineConnect) {
        // An own copy of the gate is needed, because the first caller clears m_engineConnect
        // before opening it.
        const auto pending = m_engineConnect;
        co_await *pending;
        co_return m_left ? std::shared_ptr<RoomMedia>() : m_engine;
    }
    if (m_left) {
        co_return std::shared_ptr<RoomMedia>();
    }
    const std::optional<QString> token = m_roomToken ? m_roomToken : m_info.roomToken;
    if (!token || m_info.mediaConfigured == false) {
        co_return std::shared_ptr<RoomMedia>();
    }

    m_engineStarting = true;
    // stopMedia() raises this counter. The value taken now lets the code after the connect see
    // whether media was stopped in between.
    const quint64 stops = m_mediaStops;
    const auto pending = std::make_shared<Gate>();
    m_engineConnect = pending;
    const std::shared_ptr<RoomMedia> media = m_services.media.make(m_info.roomsUrl, *token);
    // The model owns the engine and the engine holds this callback, so a strong reference here
    // would keep both alive for good.
    std::weak_ptr<RoomModel> weak = weak_from_this();
    // Used only for comparison and never dereferenced, as the engine may be gone when the report
    // is handled.
    const RoomMedia* identity = media.get();
    media->setOnFailure([weak, identity](const QString&) {
        if (const auto room = weak.lock()) {
            // Handled later and not inside the engine's own callback, since rebuild() shuts down
            // and releases that very engine.
            room->later([identity](RoomModel& r) {
                // A failure report of an engine already replaced must not tear down its successor.
                if (r.m_engine.get() == identity) {
                    r.rebuild();
                }
            });
        }
    });

    // The error is kept until after the stop check: a room that was stopped meanwhile shows no
    // notice about a connect nobody waits for any more.
    std::exception_ptr failure;
    try {
        co_await media->connect();
    } catch (...) {
        failure = std::current_exception();
    }

    std::shared_ptr<RoomMedia> result;
    if (mediaStoppedSince(stops)) {
        // The room was left or closed while connecting: nothing may start on this engine.
        media->shutdown();
    } else if (failure) {
        setMediaNotice(QStringLiteral("Could not connect video and sound: ") + errorText(failure));
    } else {
        // Set only after connect() has returned without an error. Until then other callers see
        // null here and wait at the gate.
        m_engine = media;
        Q_EMIT devicesChanged();
        std::optional<QString> speaker = m_services.prefs->text(QStringLiteral("audio.speakerName"));
        // An empty stored name counts as no choice and is passed on as nullopt.
        if (speaker && speaker->isEmpty()) {
            speaker.reset();
        }
        media->chooseDevices(m_services.prefs->text(QStringLiteral("audio.micName")), speaker);
        // A recording can outlast its engine: after a rebuild the running recorder has to be
        // attached to the new one.
        if (recorderRunning()) {
            attachRecorder(*media);
        }
        result = media;
    }
    // The starting state is cleared before the gate opens, so a waiter that calls ensureEngine()
    // again on resuming begins a new attempt and does not queue behind this finished one.
    m_engineStarting = false;
    if (m_engineConnect == pending) {
        m_engineConnect.reset();
    }
    pending->open();
    co_return result;
}

// First media setup. Attendees publish nothing and go straight to reconcile(); others connect,
// then publish microphone and camera one after the other. stops is the counter value from the
// caller, and after each await the run ends if media was stopped since.
QCoro::Task<void> RoomModel::firstSync(quint64 stops)
{
    const auto self = shared_from_this();
    const quint64 since = stops;
    if (mediaStoppedSince(since)) {
        co_return;
    }
    if (ownRole() == ParticipantRole::attendee) {
        reconcile();
        co_return;
    }
    // Named: GCC 12 destroys a discarded awaited result twice.
    const std::shared_ptr<RoomMedia> engine = co_await ensureEngine();
    if (mediaStoppedSince(since)) {
        co_return;
    }
    // With the microphone off, the track is still published, but muted, so that setMic() can later
    // switch it without a new publish. The m_engine test avoids a second connect attempt just for
    // a muted track.
    if (m_start.micOn) {
        co_await publishMic(false);
    } else if (m_engine) {
        co_await publishMic(true);
    }
    if (mediaStoppedSince(since)) {
        co_return;
    }
    if (m_start.cameraOn) {
        co_await setCamera(true);
    }
    if (mediaStoppedSince(since)) {
        co_return;
    }
    reconcile();
}

// Does nothing if an audio track is already published, so muted matters for the first publish
// only; an existing track is switched by setMic(). An error while publishing ends as a notice.
QCoro::Task<void> RoomModel::publishMic(bool muted)
{
    const auto self = shared_from_this();
    if (m_published.contains(audioSlot)) {
        co_return;
    }
    const std::shared_ptr<RoomMedia> engine = co_await ensureEngine();
    if (!engine || m_left) {
        co_return;
    }
    PublishedTrack track;
    try {
        track = co_await engine->publishMicrophone(!muted);
    } catch (...) {
        if (!m_left) {
            setMediaNotice(QStringLiteral("Microphone: ") + errorText(std::current_exception()));
        }
        co_return;
    }
    // rebuild() may have replaced the engine during the await. A track of the old engine must not
    // enter m_published, or the new one would never publish its own.
    if (m_left || engine != m_engine) {
        co_return;
    }
    m_published.insert(audioSlot, track);
    setMicOn(!muted);
    announce();
}

void RoomModel::setMic(bool on)
{
    if (ownRole() == ParticipantRole::attendee) {
        return;
    }
    if (m_published.contains(audioSlot)) {
        if (m_engine) {
            m_engine->setMicrophone(on);
        }
        setMicOn(on);
        announce();
        return;
    }
    // The model and the value are parameters, not captures: parameters are copied into the
    // coroutine frame, while captures would vanish with the temporary lambda at the first
    // suspension.
    detach([](std::shared_ptr<RoomModel> self, bool on) -> QCoro::Task<void> {
        self->setBusy(true);
        co_await self->publishMic(!on);
        self->setBusy(false);
    }(shared_from_this(), on));
}

// Unlike the microphone, a camera that is turned off is withdrawn completely, and turning it on
// publishes a new track.
QCoro::Task<void> RoomModel::setCamera(bool on)
{
    const auto self = shared_from_this();
    if (ownRole() == ParticipantRole::attendee) {
        co_return;
    }
    const std::shared_ptr<RoomMedia> engine = co_await ensureEngine();
    if (!engine || m_left) {
        co_return;
    }
    // Every return below this line has to clear the busy state again.
    setBusy(true);
    if (on) {
        if (m_published.contains(videoSlot)) {
            setBusy(false);
            co_return;
        }
        // The camera chosen for this room goes before the stored preference.
        std::optional<QString> device
            = m_start.cameraId ? m_start.cameraId : m_services.prefs->text(QStringLiteral("cameraId"));
        const bool hd = m_services.prefs->videoHd();
        PublishedTrack track;
        try {
            // Made outside the await: GCC 12 destroys by-value arguments inside one twice.
            auto publishing = engine->publishCamera(std::move(device), hd);
            track = co_await std::move(publishing);
        } catch (...) {
            const QString text = errorText(std::current_exception());
            if (!m_left) {
                setMediaNotice(QStringLiteral("Camera: ") + text);
                announce();
            }
            setBusy(false);
            co_return;
        }
        if (m_left || engine != m_engine) {
            setBusy(false);
            co_return;
        }
        m_published.insert(videoSlot, track);
        setLocalCamera(engine->localCamera());
        setCameraOn(true);
        announce();
        setBusy(false);
    } else {
        co_await engine->stopCamera();
        // After a rebuild these fields may already describe the camera of the new engine, so the
        // old one leaves them alone.
        if (engine == m_engine) {
            m_published.remove(videoSlot);
            setLocalCamera(nullptr);
            setCameraOn(false);
            announce();
        }
        setBusy(false);
    }
}

void RoomModel::chooseMicrophone(const QString& id)
{
    if (!m_engine || !m_engine->chooseMicrophone(id)) {
        setMediaNotice(QStringLiteral("That microphone could not be selected."));
    }
    Q_EMIT devicesChanged();
}

// The choice is stored first because setCamera(true) reads the device from m_start. A running
// camera is stopped and published again to change over; otherwise the choice waits for the next
// start.
QCoro::Task<void> RoomModel::chooseCamera(QString id)
{
    const auto self = shared_from_this();
    const QString chosen = id;
    m_start.cameraId = chosen;
    m_services.prefs->setCameraId(chosen);
    if (m_cameraOn) {
        co_await setCamera(false);
        co_await setCamera(true);
    }
}

QList<AudioInput> RoomModel::microphones() const
{
    return m_engine ? m_engine->microphones() : QList<AudioInput> {};
}

QList<RoomModel::Camera> RoomModel::cameras() const
{
    return m_services.media.cameras ? m_services.media.cameras() : QList<Camera> {};
}

// Finds the picture to draw for a participant: local tracks for oneself, otherwise the published
// track of that kind and the received track under its key. Null while the track is not pulled yet
// or is not video.
std::shared_ptr<VideoTrack> RoomModel::videoTrack(const RoomParticipant& participant, const QString& kind)
{
    // For oneself, a kind other than "video" gives the local screen.
    if (m_state.snapshot && participant.id == m_state.snapshot->me.id) {
        return kind == videoSlot ? m_localCamera : m_localScreen;
    }
    if (!participant.tracks) {
        return nullptr;
    }
    const auto found = std::find_if(participant.tracks->cbegin(), participant.tracks->cend(),
        [&kind](const PublishedTrack& track) { return track.kind == kind; });
    if (found == participant.tracks->cend()) {
        return nullptr;
    }
    const QString key = RoomMedia::key(*found);
    const std::shared_ptr<RemoteTrack> track = m_remote.value(key);
    if (!track || !track->isVideo()) {
        return nullptr;
    }
    // The wrapper is reused while it holds the same RemoteTrack, so repeated calls return the same
    // object. A newly pulled track under an old key gets a new wrapper.
    const auto cached = std::static_pointer_cast<RemoteVideoTrack>(m_remoteVideo.value(key));
    if (cached && cached->track() == track) {
        return cached;
    }
    auto picture = std::make_shared<RemoteVideoTrack>(track);
    m_remoteVideo.insert(key, picture);
    return picture;
}

// Sends the whole current state and not just the change, so it can be repeated after any update.
// Callers must first bring m_published and the flags up to date.
void RoomModel::announce()
{
    if (ownRole() == ParticipantRole::attendee) {
        return;
    }
    send(RoomCommand::mediaSession(m_engine ? m_engine->sessionId() : std::nullopt));
    send(RoomCommand::mediaTracks(m_published.values()));
    send(RoomCommand::mediaState(!m_micOn, m_cameraOn, m_sharing));
}

// Brings m_remote in line with the room. If it holds A and B while the room lists B and C, A is
// dropped and C is pulled.
void RoomModel::reconcile()
{
    const QList<PublishedTrack> tracks = m_state.remoteTracks();
    QSet<QString> wanted;
    for (const PublishedTrack& track : tracks) {
        wanted.insert(RoomMedia::key(track));
    }

    QStringList stale;
    for (auto it = m_remote.cbegin(); it != m_remote.cend(); ++it) {
        if (!wanted.contains(it.key())) {
            stale.append(it.key());
        }
    }
    if (!stale.isEmpty()) {
        auto remote = m_remote;
        for (const QString& key : std::as_const(stale)) {
            remote.remove(key);
        }
        setRemote(std::move(remote));
        later([stale](RoomModel& room) {
            if (room.m_engine) {
                detach(room.m_engine->drop(stale));
            }
        });
    }

    QList<PublishedTrack> missing;
    for (const PublishedTrack& track : tracks) {
        if (!m_remote.contains(RoomMedia::key(track))) {
            missing.append(track);
        }
    }
    // Nothing left to fetch ends the repetition; the timer is created again when a later call
    // finds something missing.
    if (missing.isEmpty() || m_left) {
        m_pullTimer.reset();
        return;
    }
    // The first pull does not wait for the timer. The counter is checked because media may be
    // stopped before this runs.
    later([missing, stops = m_mediaStops](RoomModel& room) {
        if (!room.mediaStoppedSince(stops)) {
            detach(room.pullMissing(missing));
        }
    });
    if (!m_pullTimer) {
        m_pullTimer = std::make_unique<QTimer>();
        m_pullTimer->setInterval(AppTimings::current().reconcile);
        // The tick only schedules: reconcile() may end the timer, which must not happen inside its own signal.
        QObject::connect(
            m_pullTimer.get(), &QTimer::timeout, this, [this] { later([](RoomModel& room) { room.reconcile(); }); });
        m_pullTimer->start();
    }
}

QCoro::Task<void> RoomModel::pullMissing(QList<PublishedTrack> missing)
{
    const auto self = shared_from_this();
    const QList<PublishedTrack> tracks = missing;
    const std::shared_ptr<RoomMedia> engine = co_await ensureEngine();
    if (!engine || m_left) {
        co_return;
    }
    QHash<QString, std::shared_ptr<RemoteTrack>> received;
    try {
        auto pulling = engine->pull(tracks);
        received = co_await std::move(pulling);
    } catch (...) {
        // The tracks stay absent from m_remote, so the next timer tick asks for them again.
        co_return;
    }
    if (m_left || engine != m_engine || received.isEmpty()) {
        co_return;
    }
    // The room may have changed during the await: a track withdrawn meanwhile must not be put
    // back.
    QSet<QString> wanted;
    for (const PublishedTrack& track : m_state.remoteTracks()) {
        wanted.insert(RoomMedia::key(track));
    }
    // Copied after the await, so that changes made to m_remote while the pull was running are
    // kept.
    auto remote = m_remote;
    bool changed = false;
    for (auto it = received.cbegin(); it != received.cend(); ++it) {
        if (wanted.contains(it.key())) {
            remote.insert(it.key(), it.value());
            changed = true;
        }
    }
    if (changed) {
        setRemote(std::move(remote));
    }
}

// Takes down what a share shows or plays on this computer. m_capture and m_shareChoice are cleared
// by the callers, rebuild() and stopMedia().
void RoomModel::closeShareSurfaces()
{
    if (m_shareWindow) {
        m_shareWindow->close();
        m_shareWindow.reset();
    }
    m_videoShare.reset();
    setSoundOnly(false);
    if (m_annotation) {
        m_annotation->orderOut();
        setAnnotation(nullptr);
    }
}

// Takes down a failed engine at once and prepares a new one after a pause. Microphone and camera
// come back as they were; a running share does not.
void RoomModel::rebuild()
{
    if (m_left || !m_engine) {
        return;
    }
    const bool wasMic = m_micOn;
    const bool wasCamera = m_cameraOn;
    m_engine->shutdown();
    m_engine.reset();
    Q_EMIT devicesChanged();
    // Must be emptied before the new engine starts: publishMic() and setCamera() skip a slot that
    // is still listed here.
    m_published.clear();
    setRemote({});
    setLocalCamera(nullptr);
    setLocalScreen(nullptr);
    setSharing(false);
    // The share is over with the engine: nothing of it may stay on screen or keep the computer's sound shared.
    closeShareSurfaces();
    setAnnotating(false);
    setSharePaused(false);
    m_overlay->end(true);
    m_capture.reset();
    m_shareChoice.reset();
    detach(rebuildLater(wasMic, wasCamera));
}

QCoro::Task<void> RoomModel::rebuildLater(bool wasMic, bool wasCamera)
{
    const auto self = shared_from_this();
    const bool mic = wasMic;
    const bool camera = wasCamera;
    // If stopMedia() runs during the pause or a later await, the counter differs and the rebuild
    // ends.
    const quint64 stops = m_mediaStops;
    co_await QCoro::sleepFor(AppTimings::current().rebuild);
    if (mediaStoppedSince(stops)) {
        co_return;
    }
    // An attendee has nothing to publish; the engine is then connected by pullMissing() if
    // reconcile() finds missing tracks.
    if (ownRole() != ParticipantRole::attendee) {
        const std::shared_ptr<RoomMedia> engine = co_await ensureEngine();
        if (mediaStoppedSince(stops)) {
            co_return;
        }
        co_await publishMic(!mic);
        if (mediaStoppedSince(stops)) {
            co_return;
        }
        if (camera) {
            co_await setCamera(true);
            if (mediaStoppedSince(stops)) {
                co_return;
            }
        }
    }
    announce();
    reconcile();
}

void RoomModel::stopMedia()
{
    // Raised before anything is taken down, so that a coroutine still waiting finds its counter
    // value outdated when it resumes.
    ++m_mediaStops;
    closeShareSurfaces();
    if (m_reprisa) {
        m_reprisa->stop();
    }
    m_overlay->end(true);
    m_capture.reset();
    m_shareChoice.reset();
    m_pullTimer.reset();
    if (m_engine) {
        m_engine->shutdown();
        m_engine.reset();
        Q_EMIT devicesChanged();
    }
    m_published.clear();
    if (!m_remote.isEmpty()) {
        setRemote({});
    }
    setLocalCamera(nullptr);
    setLocalScreen(nullptr);
    setMicOn(false);
    setCameraOn(false);
    setSharing(false);
}

} // namespace lectrova
