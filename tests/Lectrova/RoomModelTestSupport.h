/*
 * Builds a room model on recording doubles and lets a test play the server by hand.
 * `RoomModelTest` shortens the app's intervals and creates the model with services from
 * `FakeMediaHost` and `LoggedSurfaces`. When the model asks the host's factory for an engine, the
 * host keeps the fake it hands out, so the test can set errors, hold calls at gates and read the
 * call list. Frames and closures enter through `RoomModelProbe`, and `join` does the opening and
 * the first snapshot in the order a socket would.
 */
#pragma once

// A scripted media engine and a way to drive a room model's link by hand, for the room model's tests.
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/RoomModel/RoomMedia.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "LectrovaCore/Async/Gate.h"
#include "LectrovaCore/RoomReducerFixtures.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Video/VideoTrack.h"
#include "LectrovaMedia/WebRtc/RemoteTrack.h"
#include "ScratchPrefs.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>

#include <coroutine>
#include <memory>
#include <vector>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay in QString's own namespace,
// the global one. Without it a failed comparison would not print the text readably.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace lectrova {

// Reaches the room model's socket handlers, as the socket would call them.
struct RoomModelProbe {
    static void opened(RoomModel& room) { room.opened(); }
    static void received(RoomModel& room, const QByteArray& frame) { room.received(frame); }
    static void closed(RoomModel& room, RoomClosure closure) { room.closed(closure); }
    // Calling a step directly runs it at once, without waiting for an interval to pass.
    static void rebuild(RoomModel& room) { room.rebuild(); }
    static void reconcile(RoomModel& room) { room.reconcile(); }
    static void announce(RoomModel& room) { room.announce(); }
    // The task goes back to the test, which has to await it to get the engine or the exception.
    static QCoro::Task<std::shared_ptr<RoomMedia>> ensureEngine(RoomModel& room) { return room.ensureEngine(); }
    static QCoro::Task<void> publishMic(RoomModel& room, bool muted) { return room.publishMic(muted); }
    static void stopMedia(RoomModel& room) { room.stopMedia(); }
    // A running share as the sharing operations leave it.
    static void pretendSharing(RoomModel& room, std::unique_ptr<ShareWindow> window,
        std::unique_ptr<AnnotationOverlay> annotation, const PublishedTrack& track)
    {
        // Writes the fields directly, with no engine call and no bar. Every flag is set,
        // sound-only together with sharing, so one teardown can be checked for clearing all of
        // them. The model takes ownership of the window and the overlay.
        room.m_shareWindow = std::move(window);
        room.m_annotation = std::move(annotation);
        room.m_annotating = true;
        room.m_soundOnly = true;
        room.m_sharing = true;
        room.m_sharePaused = true;
        // An empty choice is enough: what matters is that the optional holds a value.
        room.m_shareChoice = ShareChoice {};
        room.m_published.insert(QStringLiteral("screen-video"), track);
    }
};

namespace test {

using namespace std::chrono_literals;

// A track without pictures: taps are ignored and no frame is delivered, so tests can check that a
// track exists or was replaced, but not what it shows.
class FakeVideo final : public VideoTrack {
public:
    FakeVideo()
        : VideoTrack(FrameSource::create())
    {
    }
    void addFrameTap(FrameTap*) override { }
    void removeFrameTap(FrameTap*) override { }
};

// A media engine that answers as the test says and writes down every call.
class FakeRoomMedia final : public RoomMedia {
public:
    // The host fills in the address and token the model passed to the factory; `update` later
    // replaces the token.
    QString roomsUrl;
    QString token;
    // One list for all methods, so the order between different calls can be checked. Arguments
    // follow a colon, as in "publishMicrophone:on".
    QStringList calls;
    std::function<void(const QString&)> onFailure;

    // Gates the test may close; an open gate lets the call through at once.
    std::shared_ptr<Gate> connectGate = openGate();
    std::shared_ptr<Gate> pullGate = openGate();
    // An empty optional lets the call succeed; a text is thrown as a MediaError after the call has
    // been written down. The connect and pull errors are read after their gate, so a test may
    // still set them while the call waits.
    std::optional<QString> connectError;
    std::optional<QString> micError;
    std::optional<QString> cameraError;
    std::optional<QString> pullError;
    // The publish calls read this without a check, so it must hold a value whenever one of them
    // runs. `sessionId()` reports it only once `connect` has succeeded.
    std::optional<QString> session = QStringLiteral("sess-A");
    bool connected = false;
    bool shut = false;
    bool microphoneEnabled = false;
    // Keys handed out by `pull` and not yet dropped; they decide what the next pull returns as
    // new.
    QStringList pulledKeys;
    std::shared_ptr<VideoTrack> camera;
    std::shared_ptr<VideoTrack> screen;
    std::shared_ptr<StageRecorder> recorder;

    // Makes a new gate on each call, so holding one call does not hold the other.
    static std::shared_ptr<Gate> openGate()
    {
        auto gate = std::make_shared<Gate>();
        gate->open();
        return gate;
    }

    // The calls written down so far that start with `prefix`, in order.
    [[nodiscard]] QStringList callsStartingWith(const QString& prefix) const
    {
        QStringList found;
        for (const QString& call : calls) {
            if (call.startsWith(prefix)) {
                found << call;
            }
        }
        return found;
    }

    // Plays a failure reported by the engine. It does nothing before a callback is set or after
    // `shutdown`, so the model hears no failure from an engine it has shut down.
    void fail(const QString& text = MediaError::connectionFailed())
    {
        if (onFailure && !shut) {
            onFailure(text);
        }
    }

    void setOnFailure(std::function<void(const QString&)> callback) override { onFailure = std::move(callback); }
    void update(const QString& t) override
    {
        token = t;
        calls << QStringLiteral("update:") + t;
    }
    QCoro::Task<void> connect() override
    {
        calls << QStringLiteral("connect");
        // The local copy keeps this gate alive while the coroutine is suspended, even if the test
        // puts another one in the member meanwhile.
        const auto gate = connectGate;
        co_await *gate;
        if (connectError) {
            throw MediaError(0, *connectError);
        }
        // Reached only when no error was thrown, so a failed connect leaves the session id hidden.
        connected = true;
    }
    [[nodiscard]] std::optional<QString> sessionId() const override { return connected ? session : std::nullopt; }
    void shutdown() override
    {
        calls << QStringLiteral("shutdown");
        shut = true;
    }
    void chooseDevices(const std::optional<QString>& microphone, const std::optional<QString>& speaker) override
    {
        calls << QStringLiteral("chooseDevices:%1|%2")
                     .arg(microphone.value_or(QStringLiteral("<none>")), speaker.value_or(QStringLiteral("<none>")));
    }
    [[nodiscard]] QList<AudioInput> microphones() override { return {}; }
    bool chooseMicrophone(const QString& id) override
    {
        calls << QStringLiteral("chooseMicrophone:") + id;
        // The id decides the outcome: "mic-ok" is accepted and any other is refused, so a test
        // picks the path by the id it passes.
        return id == QStringLiteral("mic-ok");
    }
    QCoro::Task<PublishedTrack> publishMicrophone(bool enabled) override
    {
        calls << QStringLiteral("publishMicrophone:%1").arg(enabled ? u"on" : u"off");
        // Thrown before the flag below changes, so a failed publish leaves the microphone state as
        // it was.
        if (micError) {
            throw MediaError(0, *micError);
        }
        microphoneEnabled = enabled;
        co_return PublishedTrack(QStringLiteral("audio"), *session, QStringLiteral("mic"));
    }
    void setMicrophone(bool enabled) override
    {
        calls << QStringLiteral("setMicrophone:%1").arg(enabled ? u"on" : u"off");
        microphoneEnabled = enabled;
    }
    QCoro::Task<PublishedTrack> publishCamera(std::optional<QString> deviceId, bool hd) override
    {
        calls << QStringLiteral("publishCamera:%1:%2")
                     .arg(
                         deviceId.value_or(QStringLiteral("<none>")), hd ? QStringLiteral("hd") : QStringLiteral("sd"));
        if (cameraError) {
            throw MediaError(0, *cameraError);
        }
        // A new object for each publish, so a test can tell a republished camera from the earlier
        // one by its pointer.
        camera = std::make_shared<FakeVideo>();
        co_return PublishedTrack(QStringLiteral("video"), *session, QStringLiteral("cam"));
    }
    QCoro::Task<void> stopCamera() override
    {
        calls << QStringLiteral("stopCamera");
        camera.reset();
        co_return;
    }
    [[nodiscard]] std::shared_ptr<VideoTrack> localCamera() const override { return camera; }
    // Screen, second camera and video file all fill the same `screen` slot and return the kind
    // "screen-video"; just the track name differs. `stopScreen` therefore ends whichever of them
    // is running.
    QCoro::Task<PublishedTrack> publishScreen(std::shared_ptr<ScreenCapture>) override
    {
        calls << QStringLiteral("publishScreen");
        screen = std::make_shared<FakeVideo>();
        co_return PublishedTrack(QStringLiteral("screen-video"), *session, QStringLiteral("screen"));
    }
    QCoro::Task<PublishedTrack> publishSecondCamera(QString deviceId) override
    {
        calls << QStringLiteral("publishSecondCamera:") + deviceId;
        screen = std::make_shared<FakeVideo>();
        co_return PublishedTrack(QStringLiteral("screen-video"), *session, QStringLiteral("camera2"));
    }
    QCoro::Task<PublishedTrack> publishVideoFile(std::shared_ptr<VideoFileShare>) override
    {
        calls << QStringLiteral("publishVideoFile");
        screen = std::make_shared<FakeVideo>();
        co_return PublishedTrack(QStringLiteral("screen-video"), *session, QStringLiteral("file"));
    }
    QCoro::Task<void> stopScreen() override
    {
        calls << QStringLiteral("stopScreen");
        screen.reset();
        co_return;
    }
    [[nodiscard]] std::shared_ptr<VideoTrack> localScreen() const override { return screen; }
    // Sound has no picture, so `screen` stays untouched and no track is returned.
    QCoro::Task<void> startSoundOnly(std::shared_ptr<SoundCapture>) override
    {
        calls << QStringLiteral("startSoundOnly");
        co_return;
    }
    void stopSoundOnly() override { calls << QStringLiteral("stopSoundOnly"); }
    QCoro::Task<QHash<QString, std::shared_ptr<RemoteTrack>>> pull(QList<PublishedTrack> tracks) override
    {
        const QList<PublishedTrack> asked = tracks;
        QStringList keys;
        for (const PublishedTrack& t : asked) {
            keys << key(t);
        }
        // Written down before the gate, so a test can see that a held pull has begun.
        calls << QStringLiteral("pull:") + keys.join(QLatin1Char(','));
        const auto gate = pullGate;
        co_await *gate;
        if (pullError) {
            throw MediaError(0, *pullError);
        }
        // Returns just the tracks not pulled before. If "a" and "b" are pulled first and then "b"
        // and "c", the second call writes down both keys but returns "c" alone.
        QHash<QString, std::shared_ptr<RemoteTrack>> fresh;
        for (const PublishedTrack& t : asked) {
            if (!pulledKeys.contains(key(t))) {
                pulledKeys << key(t);
                // The flag is true for every kind other than "audio", screen shares included.
                fresh.insert(key(t), std::make_shared<RemoteTrack>(t.trackName, t.kind != QStringLiteral("audio")));
            }
        }
        co_return fresh;
    }
    QCoro::Task<void> drop(QStringList keys) override
    {
        calls << QStringLiteral("drop:") + keys.join(QLatin1Char(','));
        // Forgetting the key makes a later pull return that track again as a fresh one.
        for (const QString& k : std::as_const(keys)) {
            pulledKeys.removeAll(k);
        }
        co_return;
    }
    void attach(std::shared_ptr<StageRecorder> r) override { recorder = std::move(r); }
};

// Sharing windows that count what is done to them.
struct SurfaceLog {
    int overlayBegun = 0;
    QList<bool> overlayEnded; // each end's restoreWindow
    int windowsClosed = 0;
    int annotationsHidden = 0;
};

// The windows made here share one log, which outlives them, so a test can still read the counts
// after the model has destroyed a window.
class LoggedSurfaces final : public ShareSurfaces {
public:
    explicit LoggedSurfaces(std::shared_ptr<SurfaceLog> log)
        : m_log(std::move(log))
    {
    }

    struct Overlay final : ShareOverlay {
        std::shared_ptr<SurfaceLog> log;
        void begin(RoomModel&, const ShareChoice&) override { ++log->overlayBegun; }
        void end(bool restoreWindow) override { log->overlayEnded.append(restoreWindow); }
    };
    struct Annotation final : AnnotationOverlay {
        std::shared_ptr<SurfaceLog> log;
        void orderFront() override { }
        void orderOut() override { ++log->annotationsHidden; }
        // The window numbers here are fixed and not 0.
        [[nodiscard]] quint64 windowNumber() const override { return 7; }
        void setTool(Tool) override { }
    };
    struct Window final : ShareWindow {
        std::shared_ptr<SurfaceLog> log;
        void close() override { ++log->windowsClosed; }
        [[nodiscard]] quint64 windowNumber() const override { return 8; }
    };

    std::unique_ptr<ShareOverlay> makeOverlay() override
    {
        auto overlay = std::make_unique<Overlay>();
        overlay->log = m_log;
        return overlay;
    }
    std::unique_ptr<AnnotationOverlay> makeAnnotation(const QRect&) override { return annotation(); }
    // The close callback is dropped here and for the video file window, so these windows cannot
    // report a close by the user.
    std::unique_ptr<ShareWindow> makeWhiteboard(std::function<void()>) override { return window(); }
    std::unique_ptr<ShareWindow> makeVideoFileWindow(std::shared_ptr<VideoFileShare>, std::function<void()>) override
    {
        return window();
    }

    // Public beside the factory methods, so a test can make an overlay or window itself and hand
    // it to `pretendSharing`.
    std::unique_ptr<AnnotationOverlay> annotation()
    {
        auto a = std::make_unique<Annotation>();
        a->log = m_log;
        return a;
    }
    std::unique_ptr<ShareWindow> window()
    {
        auto w = std::make_unique<Window>();
        w->log = m_log;
        return w;
    }

private:
    std::shared_ptr<SurfaceLog> m_log;
};

// Makes fake engines and keeps them for the test to look at; `prepare` sets each new one up.
struct FakeMediaHost {
    // Shared ownership keeps an engine readable after the model has let go of it, and the order
    // shows which one came first after a rebuild.
    std::vector<std::shared_ptr<FakeRoomMedia>> made;
    std::function<void(FakeRoomMedia&)> prepare;
    QList<RoomCamera> cameraList;
    int earlyStarts = 0; // rooms that started the engine's early work as they opened

    RoomMediaFactory factory()
    {
        RoomMediaFactory f;
        // The lambdas hold `this`, so the host must stay alive and in place for as long as a model
        // may use the factory.
        f.make = [this](const QString& roomsUrl, const QString& token) -> std::shared_ptr<RoomMedia> {
            auto media = std::make_shared<FakeRoomMedia>();
            media->roomsUrl = roomsUrl;
            media->token = token;
            if (prepare) {
                // Runs before the model sees the engine, so errors and closed gates set here
                // already apply to its first call.
                prepare(*media);
            }
            made.push_back(media);
            return media;
        };
        // Read at the time of the call, so a test can change the list after the room is made.
        f.cameras = [this] { return cameraList; };
        f.prepare = [this] { ++earlyStarts; };
        return f;
    }
    // Needs at least one engine to have been made; on an empty list `back()` is undefined.
    [[nodiscard]] FakeRoomMedia& last() { return *made.back(); }
};

// Pass `std::nullopt` for a join answer that carries no room token.
inline JoinInfo joinInfo(ParticipantRole role, std::optional<QString> roomToken = QStringLiteral("room-token"))
{
    JoinInfo info;
    info.webinar.id = QStringLiteral("w1");
    info.webinar.type = QStringLiteral("live");
    info.webinar.title = QStringLiteral("Quarterly review");
    // The same id as the own entry in `snapshotAs`, so that the model finds itself in the
    // snapshot.
    info.participant.id = QStringLiteral("me");
    info.participant.name = QStringLiteral("Asha");
    info.participant.role = role;
    info.roomToken = std::move(roomToken);
    info.roomsUrl = QStringLiteral("http://127.0.0.1:9");
    return info;
}

// The snapshot with the own entry in the given role and the given roster.
inline QJsonObject snapshotAs(const QString& role, const QJsonArray& roster = {})
{
    QJsonObject snapshot = snapshotJson(roster);
    // Replaces any own entry the fixture's snapshot brought along, so the role given here is the
    // one that counts.
    snapshot.insert(QStringLiteral("self"), participant(QStringLiteral("me"), role));
    return snapshot;
}

// Another participant publishing the given tracks.
inline QJsonObject publisher(
    const QString& id, const QJsonArray& tracks, const QString& role = QStringLiteral("panelist"))
{
    QJsonObject p = participant(id, role);
    // The session id follows from the participant's: "p2" publishes from "s-p2", which keeps the
    // sessions of several publishers distinct.
    p.insert(QStringLiteral("sessionId"), QStringLiteral("s-") + id);
    p.insert(QStringLiteral("tracks"), tracks);
    return p;
}

// "state:sync" as the room server writes it: the type first, so that the joined rule can find it.
inline QByteArray serverSync(const QJsonObject& snapshot)
{
    // Joined by hand because QJsonObject writes its keys in sorted order, which would put "state"
    // before "type".
    return QByteArrayLiteral("{\"type\":\"state:sync\",\"state\":")
        + QJsonDocument(snapshot).toJson(QJsonDocument::Compact) + '}';
}

// Every test starts from the same short intervals and an empty preference store.
class RoomModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The timings are one object shared by the whole process. They are saved here and put back
        // in `TearDown`, or the short values would leak into later tests; a derived fixture with
        // its own `SetUp` has to call this one.
        m_saved = AppTimings::current();
        AppTimings::current().reconcile = 40ms;
        AppTimings::current().rebuild = 30ms;
        AppTimings::current().tokenRefresh = 60ms;
        AppTimings::current().tokenRetry = 20ms;
    }
    void TearDown() override { AppTimings::current() = m_saved; }

    std::shared_ptr<RoomModel> makeRoom(
        ParticipantRole role, MediaStart start = {}, std::optional<QString> roomToken = QStringLiteral("room-token"))
    {
        // Rooms made in one test share the host, the surfaces and the preferences, so their
        // engines and counts end up in the same records.
        RoomServices services;
        services.media = host.factory();
        services.surfaces = surfaces;
        services.prefs = prefs;
        return RoomModel::create(joinInfo(role, std::move(roomToken)), QStringLiteral("Asha"),
            DeepLink::join(QStringLiteral("tok")), start, services);
    }

    // Opens and joins the room as the socket would, with a first snapshot in `role`.
    static void join(RoomModel& room, const QJsonObject& snapshot)
    {
        // Opening comes first, as on a real link; the frame after it carries the snapshot that
        // completes the join.
        RoomModelProbe::opened(room);
        RoomModelProbe::received(room, serverSync(snapshot));
    }

    // Lets every queued task and timer that is due run.
    static void settle(std::chrono::milliseconds time = 20ms)
    {
        // The condition never holds, so the loop runs for the full time. The default of 20 ms is
        // shorter than the 30 ms rebuild and 40 ms reconcile intervals, so a test that waits for
        // those must ask for more.
        spinUntil([] { return false; }, time);
    }

    // The order of these members matters: `prefs` is initialised from `settings`, and `surfaces`
    // from `surfaceLog`.
    ScratchPrefs settings;
    std::shared_ptr<Prefs> prefs = settings.prefs;
    FakeMediaHost host;
    std::shared_ptr<SurfaceLog> surfaceLog = std::make_shared<SurfaceLog>();
    std::shared_ptr<LoggedSurfaces> surfaces = std::make_shared<LoggedSurfaces>(surfaceLog);

private:
    AppTimings m_saved;
};

} // namespace test
} // namespace lectrova
