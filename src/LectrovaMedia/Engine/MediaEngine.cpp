/*
 * Runs one participant's session with the media server, from opening it through publishing and
 * pulling tracks to closing it. connect() has to succeed first; until then ensureOpen() makes the
 * publishing and pulling steps throw. Those steps go through serial(), suspend while the server or
 * the connection works, and check after resuming that the engine is still open. Decoded frames
 * take a separate path: the connection hands them to the shared Received object, which finds the
 * track by its mid. m_stateLock guards the session id and the map of pulled tracks, and Received
 * has a lock of its own.
 */
#include "LectrovaMedia/Engine/MediaEngine.h"

#include "LectrovaCore/Logging.h"
#include "LectrovaMedia/Capture/SoundCapture.h"
#include "LectrovaMedia/Engine/IceServer.h"
#include "LectrovaMedia/Engine/LoopbackRoute.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Protocol/MediaTrace.h"
#include "LectrovaMedia/Sound/IncomingSoundTap.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Video/TestPattern.h"
#include "LectrovaMedia/Video/VideoSource.h"
#include "LectrovaMedia/WebRtc/DtlsCertificate.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"
#include "LectrovaMedia/WebRtc/PeerConnection.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace lectrova {

namespace {

QString newTrackName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Gives each engine of the process its own echo probe name: "lvechoprobe0", then "lvechoprobe1"
// and so on. Only uniqueness matters, so relaxed ordering is enough.
QAtomicInt engineCounter;

} // namespace

// The pulled tracks by mid, owned jointly by the engine and the connection's frame sink, so a
// frame arriving late still finds a valid object. The lock covers the map alone; tracks are called
// after it is released, so a slow renderer cannot block pull() or end().
struct MediaEngine::Received {
    std::mutex lock;
    QHash<QString, std::shared_ptr<RemoteTrack>> byMid;

    // On a decoding thread.
    void deliver(const QString& mid, GstBuffer* buffer, int width, int height)
    {
        std::shared_ptr<RemoteTrack> track;
        {
            std::lock_guard guard(lock);
            // The copied pointer keeps the track alive even if end() removes it from the map
            // before the frame is delivered. value() gives null for an unknown mid and, unlike
            // operator[], adds nothing.
            track = byMid.value(mid);
        }
        // A frame can be decoded before pull() has registered its mid or after the track was
        // ended; it is dropped.
        if (!track) {
            return;
        }
        VideoFrame frame;
        frame.buffer = gst::GstRef<GstBuffer>::retain(buffer);
        frame.width = width;
        frame.height = height;
        // Four bytes per pixel and no padding between rows: a width of 640 gives a stride of 2560.
        frame.stride = width * 4;
        // GLib's monotonic clock counts microseconds, hence the factor of 1000. It is the time of
        // delivery, not a timestamp taken from the buffer.
        frame.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
        track->deliver(frame);
    }

    // The tracks of these mids end: their renderers are told and get nothing more.
    void end(const QStringList& mids)
    {
        std::vector<std::shared_ptr<RemoteTrack>> ended;
        {
            std::lock_guard guard(lock);
            for (const QString& mid : mids) {
                // Taking the track out under the lock means that a mid listed twice, or ended by
                // two callers, has its track ended once.
                if (std::shared_ptr<RemoteTrack> track = byMid.take(mid)) {
                    ended.push_back(std::move(track));
                }
            }
        }
        for (const auto& track : ended) {
            track->end();
        }
    }

    void endAll()
    {
        QStringList mids;
        {
            // The lock is released before end() is called, because end() takes the same mutex and
            // std::mutex must not be locked twice by one thread.
            std::lock_guard guard(lock);
            mids = byMid.keys();
        }
        end(mids);
    }
};

// The engine has to be owned by a shared pointer, since its callbacks and statsReport() rely on
// weak_from_this() and shared_from_this(). A null transport selects the network one.
std::shared_ptr<MediaEngine> MediaEngine::create(
    const QString& roomsUrl, const QString& token, MediaConfig config, std::shared_ptr<MediaTransport> transport)
{
    if (!transport) {
        transport = std::make_shared<NetworkMediaTransport>();
    }
    return std::shared_ptr<MediaEngine>(new MediaEngine(roomsUrl, token, std::move(config), std::move(transport)));
}

// The time-out is read from m_config because the parameter has been moved from by then; m_config
// must therefore stay declared before m_client, as members are initialised in order of
// declaration.
MediaEngine::MediaEngine(
    const QString& roomsUrl, const QString& token, MediaConfig config, std::shared_ptr<MediaTransport> transport)
    : m_config(std::move(config))
    , m_client(roomsUrl, token, std::move(transport), m_config.requestTimeout)
    , m_mixer(std::make_shared<SoundMixer>())
    , m_incomingTap(std::make_shared<IncomingSoundTap>())
    , m_echoProbeName(QStringLiteral("lvechoprobe%1").arg(engineCounter.fetchAndAddRelaxed(1)))
    , m_received(std::make_shared<Received>())
{
    prepare();
    gst::ensureInitialised();
    const QStringList missing = gst::missingElements();
    // Missing GStreamer elements are only logged here, so constructing an engine still succeeds.
    if (!missing.isEmpty()) {
        qCWarning(lcMedia, "Lectrova: media is unavailable, GStreamer elements missing: %s",
            qUtf8Printable(missing.join(QStringLiteral(", "))));
    }
}

void MediaEngine::prepare()
{
    DtlsCertificate::prepare();
}

MediaEngine::~MediaEngine()
{
    // shutdown() may already have been called, so each of its steps must bear being repeated.
    shutdown();
}

void MediaEngine::setOnFailure(std::function<void(const QString&)> onFailure)
{
    m_chain.setOnFailure(std::move(onFailure));
}

void MediaEngine::update(const QString& token)
{
    m_client.setToken(token);
}

// Must give the same form as the key that pull() builds from the server's entries, for example
// "session/track"; otherwise tracks already pulled would be requested again and drop() would not
// find them.
QString MediaEngine::key(const PublishedTrack& track)
{
    return track.sessionId + QLatin1Char('/') + track.trackName;
}

std::optional<QString> MediaEngine::sessionId() const
{
    std::lock_guard guard(m_stateLock);
    return m_sessionId;
}

// Called once the push is done, since the track is announced under the session that carries it.
// Throws when no session is open.
PublishedTrack MediaEngine::publishedAs(const QString& kind, const QString& name) const
{
    const std::optional<QString> session = sessionId();
    if (!session) {
        throw MediaError(0, MediaError::noSession());
    }
    return PublishedTrack(kind, *session, name);
}

QMap<QString, QString> MediaEngine::pulled() const
{
    std::lock_guard guard(m_stateLock);
    return m_pulled;
}

QCoro::Task<void> MediaEngine::connect()
{
    return serial<void>([](std::shared_ptr<MediaEngine> self) { return self->connectStep(); });
}

QCoro::Task<void> MediaEngine::connectStep()
{
    // Connecting again does nothing while a connection is in place, and that includes one which
    // closed itself after an error.
    if (m_pc) {
        co_return;
    }
    const QJsonObject iceAnswer
        = co_await m_client.call(QStringLiteral("GET"), QStringLiteral("/generate-ice-servers"), std::nullopt, false);
    const QList<IceServer> servers = IceServer::fromAnswer(iceAnswer, m_config.fallbackStunServer);
    const QJsonObject opened
        = co_await m_client.call(QStringLiteral("POST"), QStringLiteral("/sessions/new"), std::nullopt, true);
    const QJsonValue id = opened.value(QStringLiteral("sessionId"));
    if (!id.isString()) {
        throw MediaError(0, MediaError::noSessionOpened());
    }
    // shutdown() may have run during either request. Without this check a new connection would be
    // set up in an engine that is already closed.
    if (m_closed) {
        throw MediaError(0, MediaError::notOpen());
    }
    PeerConnection::Config config;
    config.iceServers = servers;
    config.extraLocalAddresses = LoopbackRoute::localAddressesFor(QUrl(m_client.base()));
    config.speakerDevice = m_config.speakerDevice;
    config.playSound = m_config.playSound;
    config.echoProbeName = m_echoProbeName;
    config.incomingTap = m_incomingTap;
    // Frames go to the pulled tracks without reaching the engine: a decoding thread never holds it.
    config.frameSink = [received = m_received](const QString& mid, GstBuffer* buffer, int width, int height) {
        received->deliver(mid, buffer, width, height);
    };
    std::unique_ptr<PeerConnection> pc = PeerConnection::create(config);
    if (!pc) {
        throw MediaError(0, MediaError::couldNotStart());
    }
    // The connection calls these on the Qt thread, and never once it is closed.
    std::weak_ptr<MediaEngine> weak = weak_from_this();
    // The engine owns the connection, which holds these callbacks; a strong pointer in them would
    // form a cycle and neither would ever be destroyed.
    pc->onConnectionState = [weak](int state) {
        if (auto self = weak.lock()) {
            self->onConnectionState(state);
        }
    };
    pc->onIceConnectionState = [](int state) { MediaTrace::write(MediaTrace::iceStateLine(state)); };
    pc->onError = [weak](const QString& reason) {
        if (auto self = weak.lock()) {
            self->onConnectionError(reason);
        }
    };
    // Connection and session id are stored last and together. If an earlier step throws, both stay
    // unset and connect() can be tried again.
    std::lock_guard guard(m_stateLock);
    m_pc = std::move(pc);
    m_sessionId = id.toString();
}

void MediaEngine::onConnectionState(int state)
{
    MediaTrace::write(MediaTrace::connectionStateLine(state));
    if (state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED) {
        // Stays set once reached, so the watchdog keeps quiet even if the connection drops later;
        // from then on a breakdown is reported through the failed state or onConnectionError().
        m_everConnected = true;
    }
    if (state == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED) {
        m_chain.reportFailure(MediaError::connectionFailed());
    }
}

void MediaEngine::onConnectionError(const QString& reason)
{
    // The connection has closed itself; it stays in place, closed, until shutdown lets it go.
    const QString text = MediaError::connectionFailed(reason);
    // Recorded so that later operations throw this reason from ensureOpen() rather than the
    // general "not open" error.
    m_failure = MediaError(0, text);
    m_received->endAll();
    m_chain.reportFailure(text);
}

// Has to be repeated after each suspension in a negotiation: shutdown() may have emptied m_pc
// meanwhile, and the next use would dereference null. A recorded failure takes precedence over the
// general error, except after a deliberate shutdown.
void MediaEngine::ensureOpen() const
{
    if (m_failure && !m_closed) {
        throw *m_failure;
    }
    if (m_closed || !m_pc || m_pc->isClosed()) {
        throw MediaError(0, MediaError::notOpen());
    }
}

void MediaEngine::startConnectWatchdog()
{
    // webrtcbin can stay "new" or "checking" for ever when no candidate pair works; a connection that has
    // not come up in time is reported like a failed one.
    if (m_watchdogArmed) {
        // Armed once per engine, by the first exchange that succeeds in push() or pull(). Later
        // negotiations neither restart nor extend the time.
        return;
    }
    m_watchdogArmed = true;
    std::weak_ptr<MediaEngine> weak = weak_from_this();
    // The weak pointer lets the engine be destroyed before the timer fires. After shutdown() m_pc
    // is null, so a closed engine reports no failure.
    QTimer::singleShot(m_config.connectTimeout, QCoreApplication::instance(), [weak] {
        if (auto self = weak.lock(); self && !self->m_everConnected && self->m_pc) {
            self->m_chain.reportFailure(MediaError::connectionFailed());
        }
    });
}

void MediaEngine::shutdown()
{
    // The chain is closed and m_closed set before anything is torn down, so a step that resumes
    // later fails in ensureOpen() instead of working on a vanished connection.
    m_chain.close();
    m_closed = true;
    stopCameraCaptures();
    stopScreenSources();
    if (m_soundOnly) {
        const std::shared_ptr<SoundCapture> capture = std::move(m_soundOnly);
        m_soundOnly.reset();
        capture->stop();
    }
    std::unique_ptr<PeerConnection> pc;
    {
        // The pointer is taken out under the lock but closed outside it, so that code run by
        // close() can still call sessionId() or pulled(), which take the same lock.
        std::lock_guard guard(m_stateLock);
        pc = std::move(m_pc);
    }
    if (pc) {
        pc->close();
    }
    m_received->endAll();
}

// Applies the server's description in either role: its answer to an offer from push(), or, with
// `offer` set, the offer it makes itself when pull() adds tracks.
QCoro::Task<void> MediaEngine::applyAnswer(const QJsonObject& answer, bool offer)
{
    const std::optional<QString> sdp = MediaServerClient::sessionDescriptionSdp(answer);
    if (!sdp) {
        throw MediaError(0, MediaError::noSessionDescription());
    }
    ensureOpen();
    // Named, not a braced temporary inside the co_await: GCC 12 destroys such a temporary twice.
    const SessionDescription description { offer ? SessionDescription::Type::offer : SessionDescription::Type::answer,
        *sdp };
    co_await m_pc->setRemoteDescription(description);
}

// Rolls back an offer that was set but never completed, so that the next operation can negotiate
// afresh. The caller still rethrows the original failure afterwards; what is reported here is only
// that the connection itself could not be restored.
QCoro::Task<void> MediaEngine::recoverNegotiation(std::exception_ptr failure)
{
    // A failed exchange must not leave the connection half-negotiated for the rest of the room.
    if (!m_pc || m_pc->isStable()) {
        co_return;
    }
    bool sessionGone = false;
    try {
        std::rethrow_exception(failure);
    } catch (const MediaError& error) {
        // Rethrowing is the way to look inside an exception_ptr. HTTP status 410 means "gone",
        // here that the session no longer exists on the server; any other exception leaves the
        // flag false.
        sessionGone = error.status() == 410;
    } catch (...) {
    }
    bool stable = false;
    try {
        stable = co_await m_pc->rollback();
    } catch (...) {
        stable = false;
    }
    // A session the server closed is reported as closed, by the chain; its connection's state no longer matters.
    if (!stable && !sessionGone) {
        m_chain.reportFailure(MediaError::connectionFailed());
    }
}

// Publishes one track: adds a transceiver, sets the local offer, sends it to the server and
// applies the answer. Callers run it inside serial(), as two overlapping offers would disturb each
// other's negotiation state.
QCoro::Task<MediaEngine::Sender> MediaEngine::push(const std::shared_ptr<LocalTrack>& trackRef, const QString& nameRef)
{
    // Copied before the first suspension: by-value coroutine arguments inside a co_await are destroyed twice
    // by GCC 12.
    const std::shared_ptr<LocalTrack> track = trackRef;
    const QString name = nameRef;
    ensureOpen();
    gst::GstRef<GstWebRTCRTPTransceiver> transceiver = m_pc->addSendTransceiver(track);
    if (!transceiver) {
        throw MediaError(0, MediaError::couldNotAddStream());
    }
    const SessionDescription offer = co_await m_pc->createOffer();
    ensureOpen();
    co_await m_pc->setLocalDescription(offer);
    ensureOpen();
    // The server identifies the track by its mid, which is looked up in the text of the offer just
    // set.
    const QString mid = PeerConnection::midInSdp(transceiver.get(), track->ssrc(), offer.sdp);
    std::exception_ptr failure;
    try {
        // Thrown inside the try although nothing has been sent yet: the local offer is already in
        // place and has to be rolled back.
        if (mid.isEmpty()) {
            throw MediaError(0, MediaError::noPlaceInConnection());
        }
        const std::optional<QString> session = sessionId();
        if (!session) {
            throw MediaError(0, MediaError::noSession());
        }
        const QJsonObject answer = co_await m_client.call(QStringLiteral("POST"),
            QStringLiteral("/sessions/") + *session + QStringLiteral("/tracks/new"),
            MediaServerClient::publishBody(offer.sdp, mid, name), true);
        MediaServerClient::refuse(answer);
        co_await applyAnswer(answer, false);
        ensureOpen();
        startConnectWatchdog();
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the exception is kept and the
        // recovery runs after the block.
        failure = std::current_exception();
    }
    if (failure) {
        co_await recoverNegotiation(failure);
        std::rethrow_exception(failure);
    }
    co_return Sender { mid, transceiver, track };
}

QCoro::Task<PublishedTrack> MediaEngine::publishMicrophone(bool enabled)
{
    return serial<PublishedTrack>([enabled](std::shared_ptr<MediaEngine> self) -> QCoro::Task<PublishedTrack> {
        self->ensureOpen();
        const QString device = self->m_config.microphoneDevice;
        std::shared_ptr<LocalTrack> track = LocalTrack::microphone(device, self->m_echoProbeName, self->m_mixer,
            self->m_config.noiseSuppression, self->m_config.microphoneTone);
        // Stored before the push suspends, so that a setMicrophone() call made meanwhile is not
        // overwritten when it resumes.
        self->m_micWanted = enabled;
        if (track) {
            // The track stays enabled while sound is shared, even with the microphone off; muting
            // the microphone itself is left to the mixer, so shared sound is not silenced with it.
            track->setEnabled(enabled || self->m_soundShared);
        }
        self->m_mixer->setMicMuted(!enabled);
        const QString name = newTrackName();
        const Sender sender = co_await self->push(track, name);
        // Set only once the push has succeeded. Until then setMicrophone() cannot reach this track
        // and changes just m_micWanted and the mixer.
        self->m_micTrack = track;
        self->m_micMid = sender.mid;
        // The device and the mute switches act at once, so they may have changed while the track was on its way.
        self->reapplyMicrophoneChoice(device);
        const QString kind = QStringLiteral("audio");
        co_return self->publishedAs(kind, name);
    });
}

// Takes effect at once, without serial() or a new negotiation. With `enabled` false while sound is
// shared, the track stays on and only the mixer mutes the microphone; with nothing shared, both
// are switched off.
void MediaEngine::setMicrophone(bool enabled)
{
    m_micWanted = enabled;
    if (m_micTrack) {
        m_micTrack->setEnabled(enabled || m_soundShared);
    }
    m_mixer->setMicMuted(!enabled);
}

QCoro::Task<PublishedTrack> MediaEngine::publishTestPattern(std::shared_ptr<TestPattern> pattern, bool likeCamera)
{
    return serial<PublishedTrack>(
        [pattern, likeCamera](std::shared_ptr<MediaEngine> self) -> QCoro::Task<PublishedTrack> {
            self->ensureOpen();
            auto source = std::make_shared<VideoSource>(false);
            pattern->start(source);
            std::optional<SendEncoding> encoding;
            if (likeCamera) {
                // Without `likeCamera` the encoding stays unset and the track is created with no
                // such limits given.
                encoding = SendEncoding { 1500000, 30.0 };
            }
            std::shared_ptr<LocalTrack> track
                = LocalTrack::video(QStringLiteral("pattern"), source, encoding, self->m_config.keyFrameDistance);
            const QString name = newTrackName();
            Sender sender = co_await self->push(track, name);
            {
                // The pattern takes the camera's place in the engine's state, whatever
                // `likeCamera` says, but only after the push has succeeded.
                std::lock_guard guard(self->m_stateLock);
                self->m_cameraSender = sender;
                self->m_localCamera = track;
            }
            const QString kind = QStringLiteral("video");
            co_return self->publishedAs(kind, name);
        });
}

QCoro::Task<QHash<QString, std::shared_ptr<RemoteTrack>>> MediaEngine::pull(QList<PublishedTrack> tracks)
{
    using Result = QHash<QString, std::shared_ptr<RemoteTrack>>;
    return serial<Result>([tracks](std::shared_ptr<MediaEngine> self) -> QCoro::Task<Result> {
        self->ensureOpen();
        QList<MediaServerClient::RemoteTrackName> wanted;
        // Tracks pulled earlier are left out of both the request and the result, so a caller gets
        // only new ones. If none is new, the server is not contacted.
        const QMap<QString, QString> pulled = self->pulled();
        for (const PublishedTrack& track : tracks) {
            if (!pulled.contains(key(track))) {
                wanted.append({ track.sessionId, track.trackName });
            }
        }
        if (wanted.isEmpty()) {
            co_return Result();
        }
        std::optional<QString> session = self->sessionId();
        if (!session) {
            throw MediaError(0, MediaError::noSession());
        }
        const QJsonObject answer = co_await self->m_client.call(QStringLiteral("POST"),
            QStringLiteral("/sessions/") + *session + QStringLiteral("/tracks/new"),
            MediaServerClient::pullBody(wanted), true);
        MediaServerClient::refuse(answer);
        self->ensureOpen();
        // Here the roles are reversed compared with push(): the server makes the offer, the engine
        // answers it, and the answer goes back through a second request. Until that is accepted
        // the pull is not complete, so a failure rolls the connection back.
        if (MediaServerClient::requiresImmediateRenegotiation(answer)) {
            std::exception_ptr failure;
            try {
                co_await self->applyAnswer(answer, true);
                self->ensureOpen();
                const SessionDescription local = co_await self->m_pc->createAnswer();
                self->ensureOpen();
                co_await self->m_pc->setLocalDescription(local);
                self->ensureOpen();
                // Read again because the engine's state may have changed during the suspensions
                // since the first look.
                session = self->sessionId();
                if (!session) {
                    throw MediaError(0, MediaError::noSession());
                }
                const QJsonObject renegotiated = co_await self->m_client.call(QStringLiteral("PUT"),
                    QStringLiteral("/sessions/") + *session + QStringLiteral("/renegotiate"),
                    MediaServerClient::renegotiateBody(local.sdp), true);
                MediaServerClient::refuse(renegotiated);
                self->ensureOpen();
                self->startConnectWatchdog();
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                co_await self->recoverNegotiation(failure);
                std::rethrow_exception(failure);
            }
        }
        Result result;
        // Listed only after the negotiation, since applying the server's offer is what creates the
        // transceivers for new mids.
        const QList<TransceiverInfo> transceivers = self->m_pc->transceivers();
        for (const PulledEntry& entry : MediaServerClient::pulledEntries(answer)) {
            const auto found = std::find_if(transceivers.begin(), transceivers.end(),
                [&](const TransceiverInfo& info) { return info.mid == entry.mid; });
            // An entry without a transceiver is neither returned nor recorded as pulled, so a
            // later pull() asks for it again.
            if (found == transceivers.end()) {
                continue;
            }
            const QString trackKey = entry.sessionId + QLatin1Char('/') + entry.trackName;
            std::shared_ptr<RemoteTrack> remote;
            {
                std::lock_guard guard(self->m_received->lock);
                // operator[] adds an empty slot for a new mid, which is filled before the lock is
                // released. A mid that is already known keeps its RemoteTrack, and with it whoever
                // is attached to that track.
                std::shared_ptr<RemoteTrack>& known = self->m_received->byMid[entry.mid];
                if (!known) {
                    known = std::make_shared<RemoteTrack>(entry.mid, found->video);
                }
                remote = known;
            }
            {
                // Taken after the other lock has been released; as the two are never nested here,
                // no lock order can deadlock.
                std::lock_guard guard(self->m_stateLock);
                self->m_pulled.insert(trackKey, entry.mid);
            }
            result.insert(trackKey, remote);
        }
        co_return result;
    });
}

QCoro::Task<void> MediaEngine::drop(QStringList keys)
{
    return serial<void>([keys](std::shared_ptr<MediaEngine> self) -> QCoro::Task<void> {
        QStringList mids;
        {
            std::lock_guard guard(self->m_stateLock);
            for (const QString& key : keys) {
                // Unknown keys are ignored, and since take() removes the entry, a key given twice
                // yields its mid once. Once removed, the track can be pulled again.
                if (self->m_pulled.contains(key)) {
                    mids.append(self->m_pulled.take(key));
                }
            }
        }
        // Dropped tracks end at once, whatever the server answers: their pictures must not linger.
        self->m_received->end(mids);
        const std::optional<QString> session = self->sessionId();
        // Without mids there is nothing to close, and without a session there is no address to
        // send the request to.
        if (mids.isEmpty() || !session) {
            co_return;
        }
        try {
            co_await self->m_client.call(QStringLiteral("PUT"),
                QStringLiteral("/sessions/") + *session + QStringLiteral("/tracks/close"),
                MediaServerClient::closeBody(mids), true);
        } catch (...) {
            // A failed close is not repeated and not reported.
        }
    });
}

QCoro::Task<StatsReport> MediaEngine::statsReport()
{
    // An engine without a connection gives an empty report rather than an error, so statistics can
    // be asked for at any time.
    if (!m_pc) {
        co_return StatsReport();
    }
    // Keeps the engine from being destroyed while the report is awaited, as this coroutine does
    // not go through serial().
    std::shared_ptr<MediaEngine> self = shared_from_this();
    co_return co_await m_pc->stats();
}

// Each of these readings requests a report of its own, so values from two calls belong to
// different moments.
QCoro::Task<QStringList> MediaEngine::sendingCodecs()
{
    co_return MediaStats::sendingCodecs(co_await statsReport());
}

QCoro::Task<double> MediaEngine::receivedAudioEnergy()
{
    co_return MediaStats::receivedAudioEnergy(co_await statsReport());
}

QCoro::Task<QStringList> MediaEngine::incomingVideo()
{
    co_return MediaStats::incomingVideo(co_await statsReport());
}

QCoro::Task<MediaStats::Received> MediaEngine::received()
{
    co_return MediaStats::received(co_await statsReport());
}

} // namespace lectrova
