#pragma once

#include "LectrovaCore/Room/Records/PublishedTrack.h"
#include "LectrovaMedia/Devices/AudioInput.h"
#include "LectrovaMedia/Video/VideoTrack.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace lectrova {

class RemoteTrack;
class ScreenCapture;
class SoundCapture;
class StageRecorder;
class VideoFileShare;

// One camera of the camera menu.
struct RoomCamera {
    QString id; // the device's unique id, as "cameraId" stores it
    QString name;

    bool operator==(const RoomCamera&) const = default;
};

// What the room model asks of the media engine. The program adapts the real engine (EngineRoomMedia); model tests
// put a scripted one in its place. Operations that reach the media server are coroutines and run in call order;
// failures are MediaError (or a capture's own start error where noted).
class RoomMedia {
public:
    virtual ~RoomMedia() = default;

    // Called at most once, never after shutdown(), when the media server closed the session or the connection
    // failed; the text is the engine's, not shown.
    virtual void setOnFailure(std::function<void(const QString&)> onFailure) = 0;
    // The bearer of later media-server calls.
    virtual void update(const QString& token) = 0;
    virtual QCoro::Task<void> connect() = 0;
    [[nodiscard]] virtual std::optional<QString> sessionId() const = 0;
    // Stops every capture and share and closes the connection; tells the server nothing.
    virtual void shutdown() = 0;

    // Names no device has, or none, leave that side as it is.
    virtual void chooseDevices(const std::optional<QString>& microphone, const std::optional<QString>& speaker) = 0;
    [[nodiscard]] virtual QList<AudioInput> microphones() = 0;
    virtual bool chooseMicrophone(const QString& id) = 0;

    virtual QCoro::Task<PublishedTrack> publishMicrophone(bool enabled) = 0;
    // Silences or restores the published microphone's samples.
    virtual void setMicrophone(bool enabled) = 0;

    // No id, or one no camera has, takes the first camera.
    virtual QCoro::Task<PublishedTrack> publishCamera(std::optional<QString> deviceId, bool hd) = 0;
    virtual QCoro::Task<void> stopCamera() = 0;
    [[nodiscard]] virtual std::shared_ptr<VideoTrack> localCamera() const = 0;

    // The one share slot: a screen capture, a second camera or a video file.
    virtual QCoro::Task<PublishedTrack> publishScreen(std::shared_ptr<ScreenCapture> capture) = 0;
    virtual QCoro::Task<PublishedTrack> publishSecondCamera(QString deviceId) = 0;
    virtual QCoro::Task<PublishedTrack> publishVideoFile(std::shared_ptr<VideoFileShare> share) = 0;
    virtual QCoro::Task<void> stopScreen() = 0;
    [[nodiscard]] virtual std::shared_ptr<VideoTrack> localScreen() const = 0;
    // The computer's sound alone, mixed into the microphone track.
    virtual QCoro::Task<void> startSoundOnly(std::shared_ptr<SoundCapture> capture) = 0;
    virtual void stopSoundOnly() = 0;

    // Subscribes the tracks not pulled yet; returns the newly received ones by track key.
    virtual QCoro::Task<QHash<QString, std::shared_ptr<RemoteTrack>>> pull(QList<PublishedTrack> tracks) = 0;
    // Forgets the keys and closes them on the server; never fails.
    virtual QCoro::Task<void> drop(QStringList keys) = 0;

    // The sound sent and received also goes to this recorder; none detaches.
    virtual void attach(std::shared_ptr<StageRecorder> recorder) = 0;

    // A published track's key: its session id, "/", its track name.
    [[nodiscard]] static QString key(const PublishedTrack& track);
};

// How a room gets its engine and its camera list. Tests give their own.
struct RoomMediaFactory {
    std::function<std::shared_ptr<RoomMedia>(const QString& roomsUrl, const QString& token)> make;
    std::function<QList<RoomCamera>()> cameras;
    // Work the first engine's connection would otherwise wait for, started as the room opens; may be empty.
    std::function<void()> prepare;

    // The real engine and the system's cameras.
    static RoomMediaFactory engine();
};

} // namespace lectrova
