/*
 * Passes the room's media calls on to one shared engine and hands the engine's coroutine tasks
 * back unchanged. What it adds is the viewer's own picture: the local track the engine reports for
 * the camera or the share is wrapped in a LocalVideoTrack that is cached for that slot. Reading
 * and ending these wrappers happens under one lock. A factory at the end bundles the functions
 * that make an engine, prepare it and list the cameras.
 */
#include "Lectrova/RoomModel/EngineRoomMedia.h"

#include "LectrovaMedia/Camera/CameraBackend.h"
#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Video/LocalVideoTrack.h"

namespace lectrova {

EngineRoomMedia::EngineRoomMedia(std::shared_ptr<MediaEngine> engine)
    : m_engine(std::move(engine))
{
}

EngineRoomMedia::~EngineRoomMedia() = default;

void EngineRoomMedia::setOnFailure(std::function<void(const QString&)> onFailure)
{
    m_engine->setOnFailure(std::move(onFailure));
}

void EngineRoomMedia::update(const QString& token)
{
    m_engine->update(token);
}

QCoro::Task<void> EngineRoomMedia::connect()
{
    // Nothing is awaited here, so this is a plain function: the caller awaits the engine's own
    // task, and an exception of the engine's coroutine reaches the caller directly.
    return m_engine->connect();
}

std::optional<QString> EngineRoomMedia::sessionId() const
{
    return m_engine->sessionId();
}

void EngineRoomMedia::shutdown()
{
    // The engine stops first, then both wrappers are ended; a slot that never had a wrapper is
    // skipped by endOwnVideo().
    m_engine->shutdown();
    endOwnVideo(m_cameraVideo);
    endOwnVideo(m_screenVideo);
}

void EngineRoomMedia::chooseDevices(const std::optional<QString>& microphone, const std::optional<QString>& speaker)
{
    m_engine->chooseDevices(microphone, speaker);
}

QList<AudioInput> EngineRoomMedia::microphones()
{
    return m_engine->microphones();
}

bool EngineRoomMedia::chooseMicrophone(const QString& id)
{
    return m_engine->chooseMicrophone(id);
}

QCoro::Task<PublishedTrack> EngineRoomMedia::publishMicrophone(bool enabled)
{
    return m_engine->publishMicrophone(enabled);
}

void EngineRoomMedia::setMicrophone(bool enabled)
{
    m_engine->setMicrophone(enabled);
}

QCoro::Task<PublishedTrack> EngineRoomMedia::publishCamera(std::optional<QString> deviceId, bool hd)
{
    return m_engine->publishCamera(std::move(deviceId), hd);
}

QCoro::Task<void> EngineRoomMedia::stopCamera()
{
    // What the camera still sends while it stops is no longer shown.
    endOwnVideo(m_cameraVideo);
    return m_engine->stopCamera();
}

std::shared_ptr<VideoTrack> EngineRoomMedia::ownVideo(
    std::shared_ptr<LocalVideoTrack>& cached, std::shared_ptr<LocalTrack> track) const
{
    // The callers ask the engine for the track before this call, so the engine is not called with
    // the lock held. The lock makes comparing, replacing and ending a wrapper one step for callers
    // on different threads.
    const std::lock_guard guard(m_videoLock);
    if (!track) {
        // Kept, ended, for its frame source: a track published later in the slot goes on in the same source.
        if (cached) {
            cached->end();
        }
        return nullptr;
    }
    // Track A asked for twice gives the same wrapper; once the engine reports track B, a new
    // wrapper is made. A wrapper already ended is also returned again while the engine still
    // reports its track.
    if (!cached || cached->track() != track) {
        cached = std::make_shared<LocalVideoTrack>(std::move(track), cached ? cached->frameSource() : nullptr);
    }
    return cached;
}

void EngineRoomMedia::endOwnVideo(const std::shared_ptr<LocalVideoTrack>& cached) const
{
    const std::lock_guard guard(m_videoLock);
    if (cached) {
        cached->end();
    }
}

std::shared_ptr<VideoTrack> EngineRoomMedia::localCamera() const
{
    return ownVideo(m_cameraVideo, m_engine->localCamera());
}

QCoro::Task<PublishedTrack> EngineRoomMedia::publishScreen(std::shared_ptr<ScreenCapture> capture)
{
    return m_engine->publishScreen(std::move(capture));
}

QCoro::Task<PublishedTrack> EngineRoomMedia::publishSecondCamera(QString deviceId)
{
    return m_engine->publishSecondCamera(std::move(deviceId));
}

QCoro::Task<PublishedTrack> EngineRoomMedia::publishVideoFile(std::shared_ptr<VideoFileShare> share)
{
    return m_engine->publishVideoFile(std::move(share));
}

QCoro::Task<void> EngineRoomMedia::stopScreen()
{
    // Ended during the call itself, before the caller awaits the returned task.
    endOwnVideo(m_screenVideo);
    return m_engine->stopScreen();
}

std::shared_ptr<VideoTrack> EngineRoomMedia::localScreen() const
{
    return ownVideo(m_screenVideo, m_engine->localScreen());
}

QCoro::Task<void> EngineRoomMedia::startSoundOnly(std::shared_ptr<SoundCapture> capture)
{
    return m_engine->startSoundOnly(std::move(capture));
}

void EngineRoomMedia::stopSoundOnly()
{
    m_engine->stopSoundOnly();
}

QCoro::Task<QHash<QString, std::shared_ptr<RemoteTrack>>> EngineRoomMedia::pull(QList<PublishedTrack> tracks)
{
    return m_engine->pull(std::move(tracks));
}

QCoro::Task<void> EngineRoomMedia::drop(QStringList keys)
{
    return m_engine->drop(std::move(keys));
}

void EngineRoomMedia::attach(std::shared_ptr<StageRecorder> recorder)
{
    m_engine->attach(recorder);
}

RoomMediaFactory RoomMediaFactory::engine()
{
    RoomMediaFactory factory;
    factory.make = [](const QString& roomsUrl, const QString& token) -> std::shared_ptr<RoomMedia> {
        // The settings are read at each call, so an engine made later uses the settings of that
        // moment.
        return std::make_shared<EngineRoomMedia>(MediaEngine::create(roomsUrl, token, MediaConfig::fromSettings()));
    };
    factory.prepare = &MediaEngine::prepare;
    factory.cameras = [] {
        QList<RoomCamera> cameras;
        // The devices are listed anew at each call, so the result is a snapshot.
        for (const CameraDevice& device : CameraBackend::system()->captureDevices()) {
            cameras.append(RoomCamera { device.uniqueId, device.name });
        }
        return cameras;
    };
    return factory;
}

} // namespace lectrova
