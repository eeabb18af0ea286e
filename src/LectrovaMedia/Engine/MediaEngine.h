#pragma once

#include "LectrovaCore/Room/Records/PublishedTrack.h"
#include "LectrovaMedia/Devices/AudioInput.h"
#include "LectrovaMedia/Engine/MediaConfig.h"
#include "LectrovaMedia/Engine/OperationChain.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Protocol/MediaServerClient.h"
#include "LectrovaMedia/Stats/StatsReport.h"
#include "LectrovaMedia/Video/VideoFrame.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace lectrova {

class CameraBackend;
class CameraCapturer;
class CameraTap;
class IncomingSoundTap;
class LocalTrack;
class PeerConnection;
class RemoteTrack;
class ScreenCapture;
class SoundCapture;
class SoundMixer;
class StageRecorder;
class TestPattern;
class VideoFileShare;
struct CameraDevice;
struct CameraFormat;
struct SendEncoding;

// The one media object of a joined room: a peer connection to the media server, the tracks it publishes and
// the remote tracks it pulls. Operations that touch the connection or the server run one after another.
// Made through create() and held by shared pointer, so that an operation under way keeps it alive.
class MediaEngine : public std::enable_shared_from_this<MediaEngine> {
public:
    struct Sender {
        QString mid;
        gst::GstRef<GstWebRTCRTPTransceiver> transceiver;
        std::shared_ptr<LocalTrack> track;
    };

    static std::shared_ptr<MediaEngine> create(const QString& roomsUrl, const QString& token,
        MediaConfig config = MediaConfig::fromSettings(), std::shared_ptr<MediaTransport> transport = {});
    ~MediaEngine();
    MediaEngine(const MediaEngine&) = delete;
    MediaEngine& operator=(const MediaEngine&) = delete;

    // Starts, off the calling thread, what the process's first connection would otherwise wait for (the DTLS
    // certificate), once per process; a room calls it as it opens, before its engine exists. Returns at once.
    static void prepare();

    // Called at most once, on the Qt thread, with "The media session was closed by the server." or
    // "The media connection failed.".
    void setOnFailure(std::function<void(const QString&)> onFailure);
    void update(const QString& token);
    QCoro::Task<void> connect();
    void shutdown();

    QCoro::Task<PublishedTrack> publishMicrophone(bool enabled);
    QCoro::Task<PublishedTrack> publishTestPattern(std::shared_ptr<TestPattern> pattern, bool likeCamera);
    // The camera slot: the chosen camera (the first one when `deviceId` is absent or not connected), its frames
    // through the camera effects.
    QCoro::Task<PublishedTrack> publishCamera(std::optional<QString> deviceId, bool hd);
    [[nodiscard]] static QList<SendEncoding> cameraLayers(bool hd);
    QCoro::Task<void> stopCamera();
    // The screen slot, taken by a second camera whose frames go out unchanged; stopScreen ends it.
    QCoro::Task<PublishedTrack> publishSecondCamera(QString deviceId);
    QCoro::Task<QHash<QString, std::shared_ptr<RemoteTrack>>> pull(QList<PublishedTrack> tracks);
    QCoro::Task<void> drop(QStringList keys);

    // The screen slot holds one of a screen (window, portion) capture, a video file or the second camera.
    // The engine runs the capture or file it is given and stops it when the share ends or publishing fails.
    QCoro::Task<PublishedTrack> publishScreen(std::shared_ptr<ScreenCapture> capture);
    QCoro::Task<PublishedTrack> publishVideoFile(std::shared_ptr<VideoFileShare> share);
    // Never fails; on an empty slot it only resets shared sound.
    QCoro::Task<void> stopScreen();

    // Not chained.
    void setMicrophone(bool enabled);

    // Sound devices, not chained. The microphone list starts with "System default".
    [[nodiscard]] QList<AudioInput> microphones() const;
    // Switches the microphone, the live track's too; false when no input has the id or the switch failed.
    bool chooseMicrophone(const QString& id);
    // By the devices' own names, the first that equals; an absent or unknown name leaves that side as it is.
    void chooseDevices(const std::optional<QString>& microphone, const std::optional<QString>& speaker);

    // Shared sound (a screen's, a video file's or the computer's alone) travels inside the microphone track: while
    // it is on, the track stays enabled even with the microphone muted, and the mixer adds the shared sound to
    // every microphone chunk (zeroing the microphone's own part while muted). Every switch, either way, empties
    // the mixer's ring. Not chained; the screen and video-file publishing switch it the same way.
    void setSoundShared(bool shared);
    [[nodiscard]] bool soundShared() const { return m_soundShared; }
    // The computer's sound alone, into the microphone track (no track of its own). The capture's start error
    // passes through unchanged, and then nothing changes. A running sound-only capture is not stopped here.
    QCoro::Task<void> startSoundOnly(std::shared_ptr<SoundCapture> capture);
    // Stops the sound-only capture; shared sound stays on while a screen share with sound or a video file runs.
    void stopSoundOnly();
    // Hands the outgoing sound (microphone with shared sound) and the incoming room sound to the recorder's
    // queues; none detaches both.
    void attach(const std::shared_ptr<StageRecorder>& recorder);

    QCoro::Task<QStringList> sendingCodecs();
    QCoro::Task<double> receivedAudioEnergy();
    QCoro::Task<QStringList> incomingVideo();
    QCoro::Task<MediaStats::Received> received();

    [[nodiscard]] static QString key(const PublishedTrack& track);
    [[nodiscard]] std::optional<QString> sessionId() const;
    [[nodiscard]] const QString& base() const { return m_client.base(); }
    [[nodiscard]] std::shared_ptr<SoundMixer> mixer() const { return m_mixer; }
    [[nodiscard]] std::shared_ptr<IncomingSoundTap> incomingTap() const { return m_incomingTap; }
    [[nodiscard]] QMap<QString, QString> pulled() const;
    // The own camera-slot and screen-slot tracks, for the own tiles.
    [[nodiscard]] std::shared_ptr<LocalTrack> localCamera() const;
    [[nodiscard]] std::shared_ptr<LocalTrack> localScreen() const;
    // The latest processed frame of the published camera, for the presenter in a screen share; any thread.
    [[nodiscard]] std::optional<VideoFrame> latestCameraFrame() const;

private:
    MediaEngine(
        const QString& roomsUrl, const QString& token, MediaConfig config, std::shared_ptr<MediaTransport> transport);

    template <typename T> QCoro::Task<T> serial(std::function<QCoro::Task<T>(std::shared_ptr<MediaEngine>)> op);
    QCoro::Task<void> connectStep();
    QCoro::Task<Sender> push(const std::shared_ptr<LocalTrack>& trackRef, const QString& nameRef);
    // Takes a published track off the media server: its sender sends nothing more, the server closes the mid.
    // Never fails.
    QCoro::Task<void> closeTrack(const Sender& senderRef);
    QCoro::Task<PublishedTrack> publishCameraStep(const std::optional<QString>& deviceIdRef, bool hd);
    QCoro::Task<void> stopCameraStep();
    QCoro::Task<PublishedTrack> publishSecondCameraStep(const QString& deviceIdRef);
    // Stops the capture held in `running` (a camera published again), then starts `capturer` in its place.
    QCoro::Task<void> replaceCapture(std::shared_ptr<CameraCapturer>& running,
        const std::shared_ptr<CameraCapturer>& capturerRef, const CameraDevice& deviceRef,
        const CameraFormat& formatRef);
    // Publishes a started camera's track; when that fails the capture stops again, so it never runs unowned.
    QCoro::Task<Sender> pushCameraTrack(const std::shared_ptr<CameraCapturer>& capturerRef,
        const std::shared_ptr<LocalTrack>& trackRef, const QString& nameRef);
    // The published track of this session; throws when the session is gone.
    [[nodiscard]] PublishedTrack publishedAs(const QString& kind, const QString& name) const;
    [[nodiscard]] std::shared_ptr<CameraBackend> cameras();
    // Shutdown's part for the cameras: both captures stop, nothing is told to the server.
    void stopCameraCaptures();
    // Shutdown's part for the screen slot's capture and file; nothing is told to the server.
    void stopScreenSources();
    [[nodiscard]] std::function<std::optional<VideoFrame>()> cameraSource();
    QCoro::Task<void> applyAnswer(const QJsonObject& answer, bool offer);
    QCoro::Task<void> recoverNegotiation(std::exception_ptr failure);
    QCoro::Task<StatsReport> statsReport();
    void updateAudio();
    bool switchInput(const AudioDevice& device);
    void reapplyMicrophoneChoice(const QString& deviceAtStart);
    bool switchOutput(const AudioDevice& device);
    void onConnectionState(int state);
    // The connection's pipeline failed: the connection is closed, later operations fail with the reason.
    void onConnectionError(const QString& reason);
    // After every wait inside an operation: throws once the engine was shut down or its connection ended meanwhile,
    // so nothing goes on with a connection that is gone.
    void ensureOpen() const;
    void startConnectWatchdog();

    MediaConfig m_config;
    MediaServerClient m_client;
    OperationChain m_chain;
    std::shared_ptr<SoundMixer> m_mixer;
    std::shared_ptr<IncomingSoundTap> m_incomingTap;
    QString m_echoProbeName;

    mutable std::mutex m_stateLock; // guards the fields the Qt thread reads while the chain writes them
    std::optional<QString> m_sessionId;
    std::unique_ptr<PeerConnection> m_pc;
    QMap<QString, QString> m_pulled;
    std::shared_ptr<LocalTrack> m_micTrack;
    std::optional<QString> m_micMid;
    bool m_micWanted = false;
    bool m_soundShared = false;
    std::optional<Sender> m_cameraSender;
    // Producers of shared sound, each set only while it runs (the screen and video file by their publishing).
    std::shared_ptr<ScreenCapture> m_screen;
    std::shared_ptr<VideoFileShare> m_videoFile;
    std::shared_ptr<SoundCapture> m_soundOnly;
    std::shared_ptr<CameraBackend> m_cameras;
    std::shared_ptr<CameraCapturer> m_cameraCapturer;
    std::shared_ptr<CameraTap> m_cameraTap; // read by the screen share's thread, under m_stateLock
    std::shared_ptr<LocalTrack> m_localCamera;
    // The screen slot: one sender, whatever feeds it (screen, video file or second camera); stopScreen stops
    // m_secondCamera too.
    std::optional<Sender> m_screenSender;
    std::shared_ptr<CameraCapturer> m_secondCamera;
    std::shared_ptr<LocalTrack> m_localScreen;
    // What a running screen share's camera callback reaches the engine through; let go at shutdown.
    struct ShareAnchor;
    std::shared_ptr<ShareAnchor> m_shareAnchor;
    // The pulled tracks by mid, which the decoding threads hand frames to; they never reach the engine itself.
    struct Received;
    std::shared_ptr<Received> m_received;
    // Why the connection ended under the engine (its pipeline failed); later operations fail with it.
    std::optional<MediaError> m_failure;
    bool m_everConnected = false;
    bool m_watchdogArmed = false;
    bool m_closed = false;
};

template <typename T> QCoro::Task<T> MediaEngine::serial(std::function<QCoro::Task<T>(std::shared_ptr<MediaEngine>)> op)
{
    // The operation holds the engine, so an engine dropped by its owner finishes what was queued.
    std::shared_ptr<MediaEngine> self = shared_from_this();
    const std::function<QCoro::Task<T>()> bound = [self, op]() { return op(self); };
    if constexpr (std::is_void_v<T>) {
        co_await m_chain.run<T>(bound);
    } else {
        co_return co_await m_chain.run<T>(bound);
    }
}

} // namespace lectrova
