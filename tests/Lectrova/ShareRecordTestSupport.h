/*
 * Lets tests drive the room model's sharing and recording without a media engine, real windows or
 * a recording on disk. Room makes one of each double, passes them to RoomModel through
 * RoomServices and keeps its own shared pointers, so a test acts on the model and then reads the
 * same objects. The doubles note calls as text in the order they come, and obey flags the test
 * sets beforehand. Callbacks the model hands over are kept too, so a test can act as the user
 * closing a window or as a disk that fails.
 */
#pragma once

// Scripted stand-ins for what the room model's sharing and recording reach: the engine seam, the sharing windows,
// the desktop's shareable content, the announcement sounds and the recording file's writer.
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Desktop/Desktop.h"
#include "Lectrova/Desktop/SystemSounds.h"
#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/LocalRecorder/StageWriter.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/RoomModel/ShareableContentSource.h"
#include "LectrovaCore/Room/Records/RoomSnapshot.h"
#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Capture/SoundCapture.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Video/VideoTrack.h"
#include "LectrovaMedia/VideoFile/VideoFileShare.h"
#include "ScratchPrefs.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <atomic>
#include <exception>
#include <memory>

namespace lectrova::sharetest {

// A picture the stage recorder can tap; counts the taps attached (from the recorder's thread).
class CountedTrack final : public VideoTrack {
public:
    CountedTrack()
        : VideoTrack(FrameSource::create())
    {
    }
    void addFrameTap(FrameTap*) override { ++taps; }
    void removeFrameTap(FrameTap*) override { --taps; }
    // Atomic because the recorder changes it on its own thread while the test reads it. Back at 0
    // means that as many taps were removed as added.
    std::atomic<int> taps { 0 };
};

// The engine seam with a log of the calls that matter here; a share operation throws `failWith` when it is set.
class ScriptedMedia final : public RoomMedia {
public:
    // The camera's start and stop are not written here, only in cameraOn, so a test that compares
    // the whole list need not expect them.
    QStringList calls;
    // Stays set after it is thrown, so later shares fail too until the test clears it. Stopping a
    // share ignores it.
    std::exception_ptr failWith;
    // The same track serves every share, so its tap count carries on from one share to the next.
    std::shared_ptr<CountedTrack> screen = std::make_shared<CountedTrack>();
    std::shared_ptr<CountedTrack> camera = std::make_shared<CountedTrack>();
    std::shared_ptr<ScreenCapture> lastCapture;
    std::shared_ptr<VideoFileShare> lastFile;
    std::shared_ptr<StageRecorder> attached;
    bool screenOn = false;
    bool cameraOn = false;
    bool soundOn = false;
    int shareCount = 0;
    // While set, publishing a share waits (on the event loop) before it answers.
    bool holdShares = false;

    void setOnFailure(std::function<void(const QString&)>) override { }
    void update(const QString&) override { }
    QCoro::Task<void> connect() override { co_return; }
    // The tracks published below carry this same id, which marks them as coming from this session.
    [[nodiscard]] std::optional<QString> sessionId() const override { return QStringLiteral("own"); }
    void shutdown() override { calls << QStringLiteral("shutdown"); }
    void chooseDevices(const std::optional<QString>&, const std::optional<QString>&) override { }
    [[nodiscard]] QList<AudioInput> microphones() override { return {}; }
    bool chooseMicrophone(const QString&) override { return false; }

    QCoro::Task<PublishedTrack> publishMicrophone(bool enabled) override
    {
        calls << (enabled ? QStringLiteral("mic on") : QStringLiteral("mic muted"));
        co_return PublishedTrack(QStringLiteral("audio"), QStringLiteral("own"), QStringLiteral("mic"));
    }
    void setMicrophone(bool) override { }
    QCoro::Task<PublishedTrack> publishCamera(std::optional<QString>, bool) override
    {
        cameraOn = true;
        co_return PublishedTrack(QStringLiteral("video"), QStringLiteral("own"), QStringLiteral("cam"));
    }
    QCoro::Task<void> stopCamera() override
    {
        cameraOn = false;
        co_return;
    }
    [[nodiscard]] std::shared_ptr<VideoTrack> localCamera() const override { return cameraOn ? camera : nullptr; }

    QCoro::Task<PublishedTrack> publishScreen(std::shared_ptr<ScreenCapture> capture) override
    {
        calls << QStringLiteral("publishScreen");
        // The call and the capture are noted before the wait, so a test can see that a share has
        // begun while it is still unanswered.
        lastCapture = capture;
        // Only a screen share can be held. The flag is read again after each 5 ms timer, so the
        // test must keep the event loop running; once holdShares is false, the next tick ends the
        // wait.
        while (holdShares) {
            QTimer tick;
            tick.setSingleShot(true);
            tick.start(std::chrono::milliseconds(5));
            co_await tick;
        }
        // failWith is looked at after the wait, so a test can hold a share and decide while it is
        // pending that it fails.
        co_return shared();
    }
    QCoro::Task<PublishedTrack> publishSecondCamera(QString deviceId) override
    {
        calls << QStringLiteral("publishSecondCamera ") + deviceId;
        co_return shared();
    }
    QCoro::Task<PublishedTrack> publishVideoFile(std::shared_ptr<VideoFileShare> share) override
    {
        calls << QStringLiteral("publishVideoFile");
        lastFile = share;
        co_return shared();
    }
    QCoro::Task<void> stopScreen() override
    {
        calls << QStringLiteral("stopScreen");
        screenOn = false;
        co_return;
    }
    [[nodiscard]] std::shared_ptr<VideoTrack> localScreen() const override { return screenOn ? screen : nullptr; }
    QCoro::Task<void> startSoundOnly(std::shared_ptr<SoundCapture>) override
    {
        calls << QStringLiteral("startSoundOnly");
        // Set before the throw, so a failed start leaves soundOn true until stopSoundOnly() is
        // called.
        soundOn = true;
        if (failWith) {
            std::rethrow_exception(failWith);
        }
        co_return;
    }
    void stopSoundOnly() override
    {
        calls << QStringLiteral("stopSoundOnly");
        soundOn = false;
    }

    QCoro::Task<QHash<QString, std::shared_ptr<RemoteTrack>>> pull(QList<PublishedTrack>) override { co_return {}; }
    QCoro::Task<void> drop(QStringList) override { co_return; }
    void attach(std::shared_ptr<StageRecorder> recorder) override
    {
        // A null recorder is the request to detach. The text must be chosen before the next line
        // moves the pointer away, as it would then read as null.
        calls << (recorder ? QStringLiteral("attach") : QStringLiteral("detach"));
        attached = std::move(recorder);
    }

private:
    // Common ending of the three kinds of share. With failWith set it throws before anything
    // changes, so screenOn and the numbering stay as they were. Otherwise it marks the screen as
    // on and numbers the track: the first success is "screen-1", the next "screen-2".
    PublishedTrack shared()
    {
        if (failWith) {
            std::rethrow_exception(failWith);
        }
        screenOn = true;
        return PublishedTrack(
            QStringLiteral("screen-video"), QStringLiteral("own"), QStringLiteral("screen-%1").arg(++shareCount));
    }
};

// The sharing windows, with a log of what was shown and closed.
class ScriptedSurfaces final : public ShareSurfaces {
public:
    // Held by shared pointer in the factory and in each window it makes, so a window can still
    // note its end while it is destroyed, and the test can read the result afterwards. The calls
    // tell what happened; the two counters tell what is open or visible now.
    struct Log {
        QStringList calls;
        // A test calls this to act as the user closing the whiteboard. It belongs to the latest
        // whiteboard made, and is null once that window's close() has run.
        std::function<void()> whiteboardClose;
        std::function<void()> videoClose;
        // Where the whiteboard hands its pictures.
        std::function<void(const QImage&)> pictures;
        int openWindows = 0;
        int visibleAnnotations = 0;
        AnnotationOverlay::Tool tool = AnnotationOverlay::Tool::mouse;
    };
    std::shared_ptr<Log> log = std::make_shared<Log>();
    // Room copies this number and the next into the desktop's list of windows when it is built, so
    // a later change here does not reach that list.
    quint64 whiteboardNumber = 4242;
    quint64 annotationNumber = 777;

    std::unique_ptr<ShareOverlay> makeOverlay() override { return std::make_unique<Overlay>(log); }
    std::unique_ptr<AnnotationOverlay> makeAnnotation(const QRect& frame) override
    {
        // A frame at 10,20 that is 300 wide and 200 high is noted as "annotation 10,20 300x200".
        log->calls << QStringLiteral("annotation %1,%2 %3x%4")
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(frame.width())
                          .arg(frame.height());
        return std::make_unique<Annotation>(log, annotationNumber);
    }
    std::unique_ptr<ShareWindow> makeWhiteboard(std::function<void()> onClose) override
    {
        log->calls << QStringLiteral("whiteboard");
        log->whiteboardClose = onClose;
        // The member pointer tells the window which callback in the shared log is its own, so
        // closing a whiteboard clears whiteboardClose and leaves videoClose alone.
        return std::make_unique<Window>(log, whiteboardNumber, &Log::whiteboardClose);
    }
    std::unique_ptr<ShareWindow> makeVideoFileWindow(
        std::shared_ptr<VideoFileShare>, std::function<void()> onClose) override
    {
        log->calls << QStringLiteral("video window");
        log->videoClose = onClose;
        // Closing this window is noted as "close 99". The number is not among the windows that
        // Room lists on the desktop.
        return std::make_unique<Window>(log, 99, &Log::videoClose);
    }

private:
    struct Overlay final : ShareOverlay {
        explicit Overlay(std::shared_ptr<Log> l)
            : log(std::move(l))
        {
        }
        void begin(RoomModel&, const ShareChoice& choice) override
        {
            log->calls << QStringLiteral("begin ") + choice.label;
        }
        void end(bool restoreWindow) override
        {
            log->calls << (restoreWindow ? QStringLiteral("end restore") : QStringLiteral("end"));
        }
        std::shared_ptr<Log> log;
    };
    struct Annotation final : AnnotationOverlay {
        Annotation(std::shared_ptr<Log> l, quint64 n)
            : log(std::move(l))
            , number(n)
        {
        }
        ~Annotation() override
        {
            // An overlay dropped while visible gives back its count here, so the counter is right
            // whether or not orderOut() came first.
            if (visible) {
                --log->visibleAnnotations;
            }
        }
        void orderFront() override
        {
            // Ordering a visible overlay to the front again must not count it twice, since it is
            // taken off the count only once.
            if (!visible) {
                visible = true;
                ++log->visibleAnnotations;
            }
        }
        void orderOut() override
        {
            if (visible) {
                visible = false;
                --log->visibleAnnotations;
            }
        }
        [[nodiscard]] quint64 windowNumber() const override { return number; }
        void setTool(Tool t) override { log->tool = t; }
        std::shared_ptr<Log> log;
        quint64 number;
        bool visible = false;
    };
    struct Window final : ShareWindow {
        Window(std::shared_ptr<Log> l, quint64 n, std::function<void()> Log::*callback)
            : log(std::move(l))
            , number(n)
            , onClose(callback)
        {
            ++log->openWindows;
        }
        ~Window() override
        {
            // A window destroyed without close() leaves the count but writes no "close" line, so a
            // test can tell the two endings apart.
            if (open) {
                --log->openWindows;
            }
        }
        // Clears the callback without running it, so a close made by the model is not reported
        // back as one made by the user. The count and the log line change on the first call only;
        // the `open` flag also keeps the destructor from counting the window a second time.
        void close() override
        {
            (*log).*onClose = nullptr;
            if (open) {
                open = false;
                --log->openWindows;
                log->calls << QStringLiteral("close %1").arg(number);
            }
        }
        [[nodiscard]] quint64 windowNumber() const override { return number; }
        void sendPictures(int framesPerSecond, std::function<void(const QImage&)> sink) override
        {
            log->calls << QStringLiteral("pictures %1 at %2").arg(number).arg(framesPerSecond);
            // Kept so that a test can push pictures into it. A later call, from either kind of
            // window, replaces it.
            log->pictures = std::move(sink);
        }
        std::shared_ptr<Log> log;
        quint64 number;
        std::function<void()> Log::*onClose;
        bool open = true;
    };
};

// What the desktop lists; fails when `fails` is set.
class ScriptedContent final : public ShareableContentSource {
public:
    ShareableContent content;
    bool fails = false;
    QStringList calls;
    QList<ShareableContent::Application> excluded;
    QList<ShareableContent::Window> excepted;

    QCoro::Task<ShareableContent> list(bool desktopWindows, bool onScreenWindowsOnly) override
    {
        // Noted before the failure check, so a refused listing shows in the log too. list(true,
        // false) is noted as "list 1 0".
        calls << QStringLiteral("list %1 %2").arg(desktopWindows).arg(onScreenWindowsOnly);
        if (fails) {
            throw std::runtime_error("not allowed");
        }
        // A copy: a named member given to co_return would be moved out.
        co_return ShareableContent(content);
    }
    [[nodiscard]] CaptureFilter displayFilter(const ShareableContent::Display& display,
        const QList<ShareableContent::Application>& excluding,
        const QList<ShareableContent::Window>& excepting) override
    {
        // Only the lists of the latest call are kept.
        excluded = excluding;
        excepted = excepting;
        CaptureFilter filter = display.filter;
        // This mark lets a test tell a filter made here from the one that came with the display.
        filter.display = "rebuilt";
        return filter;
    }
    [[nodiscard]] CaptureFilter windowFilter(const ShareableContent::Window& window) override
    {
        return CaptureFilter::ofWindow(window.windowId);
    }
};

// Plays nothing: it notes the names asked for, in order, and reports success each time.
class NotedSounds final : public SystemSounds {
public:
    QStringList played;
    bool play(const QString& name) override
    {
        played << name;
        return true;
    }
};

// Leaves the real desktop alone. Only files to reveal are noted; opening a link reports success,
// copied text is dropped, and keepAwake() gives null, so callers must cope with having no activity
// to hold.
class NotedDesktop final : public Desktop {
public:
    QStringList revealed;
    bool openUrl(const QUrl&) override { return true; }
    void copyText(const QString&) override { }
    void revealFile(const QString& path) override { revealed << path; }
    [[nodiscard]] std::unique_ptr<AwakeActivity> keepAwake(const QString&) override { return nullptr; }
};

// Writes no file: start and stop succeed or fail as the script says, and a writing failure can be raised.
class ScriptedWriter final : public StageWriter {
public:
    // Shared between the test and the writer, because the recorder owns the writer and the test
    // cannot reach it there. The test sets the two flags, then reads `file`, or calls `onFailure`
    // to raise a writing failure in the middle of a recording.
    struct Script {
        bool failStart = false;
        bool completes = true;
        QString file;
        std::function<void(const QString&)> onFailure;
    };
    explicit ScriptedWriter(std::shared_ptr<Script> script)
        : m_script(std::move(script))
    {
    }
    void start(const QString& file) override
    {
        if (m_script->failStart) {
            // Thrown before the path is stored, so after a failed start `file` still holds what it
            // held before.
            throw std::runtime_error("The disk is full.");
        }
        m_script->file = file;
    }
    QCoro::Task<std::optional<QString>> stop() override
    {
        // Read at the moment of stopping, so a test may still change it while a recording runs. An
        // empty result stands for a recording that gave no finished file.
        if (!m_script->completes) {
            co_return std::nullopt;
        }
        co_return std::optional<QString>(m_script->file); // a copy: co_return would move the member out
    }
    void setOnFailure(std::function<void(const QString&)> onFailure) override
    {
        m_script->onFailure = std::move(onFailure);
    }

private:
    std::shared_ptr<Script> m_script;
};

// Sets only the id, the name and the role; the other fields keep their defaults.
inline RoomParticipant participant(const QString& id, const QString& name, ParticipantRole role)
{
    RoomParticipant p;
    p.id = id;
    p.name = name;
    p.role = role;
    return p;
}

// A room model over the scripted services, for a host ("me") of a webinar titled "Growth".
struct Room {
    std::shared_ptr<ScriptedMedia> media = std::make_shared<ScriptedMedia>();
    std::shared_ptr<ScriptedSurfaces> surfaces = std::make_shared<ScriptedSurfaces>();
    std::shared_ptr<ScriptedContent> content = std::make_shared<ScriptedContent>();
    std::shared_ptr<NotedSounds> sounds = std::make_shared<NotedSounds>();
    std::shared_ptr<NotedDesktop> desktop = std::make_shared<NotedDesktop>();
    std::shared_ptr<ScriptedWriter::Script> writer = std::make_shared<ScriptedWriter::Script>();
    // Must be declared before `prefs`, which is initialised from it. Members are destroyed in
    // reverse order, so the temporary folder is also removed after this struct has let go of
    // `model`, declared last.
    test::ScratchPrefs settings;
    std::shared_ptr<Prefs> prefs = settings.prefs;
    std::shared_ptr<RoomModel> model;

    explicit Room(ParticipantRole role = ParticipantRole::host, const QString& webinarId = QStringLiteral("w1"),
        bool withMedia = true)
    {
        JoinInfo info;
        info.webinar.id = webinarId;
        info.webinar.type = QStringLiteral("live");
        info.webinar.title = QStringLiteral("Growth");
        info.participant = { QStringLiteral("me"), QStringLiteral("Me"), role };
        info.roomToken = QStringLiteral("room-token");
        // A loopback address, so an attempt to connect stays on this machine.
        info.roomsUrl = QStringLiteral("http://127.0.0.1:9");
        // Only the "off" case is written; otherwise the default in JoinInfo stands.
        if (!withMedia) {
            info.mediaConfigured = false;
        }
        RoomServices services;
        // The lambda captures a copy of the pointer rather than `this`, so it does not depend on
        // where the Room lives. Each request for media gets the one ScriptedMedia the test is
        // watching.
        auto m = media;
        services.media.make = [m](const QString&, const QString&) { return m; };
        services.media.cameras = [] { return QList<RoomCamera> {}; };
        services.media.prepare = {};
        services.surfaces = surfaces;
        services.content = content;
        services.sounds = sounds;
        services.desktop = desktop;
        services.prefs = prefs;
        auto script = writer;
        // Each recorder gets a writer of its own, but they all share one script, so `file` and
        // `onFailure` come from the latest recording.
        services.makeRecorder
            = [script] { return std::make_shared<LocalRecorder>(std::make_unique<ScriptedWriter>(script)); };
        model = RoomModel::create(
            info, QStringLiteral("Me"), DeepLink::join(QStringLiteral("t")), MediaStart {}, std::move(services));

        // The model holds the same ScriptedContent, and list() copies the content when it is
        // called, so filling it after create() still reaches later listings.
        ShareableContent::Display display;
        display.displayId = 1;
        display.frame = QRectF(0, 0, 1280, 800);
        display.filter = CaptureFilter::ofScreen(0);
        content->content.displays = { display };
        // Both windows are listed under this process's id, as windows of the running program would
        // be.
        content->content.windows = { { surfaces->whiteboardNumber, QCoreApplication::applicationPid() },
            { surfaces->annotationNumber, QCoreApplication::applicationPid() } };
        // This process and process 1, so a test can see which of them displayFilter() was asked to
        // leave out.
        content->content.applications = { { QCoreApplication::applicationPid() }, { 1 } };
    }

    // A snapshot with the own participant and the staff given (the own one first unless listed).
    void snapshot(QList<RoomParticipant> staff, std::optional<RoomParticipant> me = std::nullopt)
    {
        RoomSnapshot snapshot;
        snapshot.title = QStringLiteral("Growth live");
        snapshot.status = QStringLiteral("live");
        // Without `me` the own participant is a host, whatever role the constructor was given; a
        // test for another role must pass it here as well.
        snapshot.me = me.value_or(participant(QStringLiteral("me"), QStringLiteral("Me"), ParticipantRole::host));
        for (const RoomParticipant& p : staff) {
            snapshot.roster.append(p);
        }
        // Starts from the current state, so only the snapshot is replaced and the rest is kept.
        RoomState state = model->state();
        state.snapshot = snapshot;
        model->setState(std::move(state));
    }
};

} // namespace lectrova::sharetest
