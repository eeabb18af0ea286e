/*
 * Declares the adapter that answers the room's media interface with a shared engine. Overrides
 * that start or stop something lead to the engine, while the two const getters for the viewer's
 * own pictures also keep a wrapper per slot. That cache is changed from const methods, so it and
 * its lock are mutable.
 */
#pragma once

#include "Lectrova/RoomModel/RoomMedia.h"

#include <memory>
#include <mutex>

namespace lectrova {

// Pointers are all this header needs of these types, so forward declarations do and their headers
// stay out of the files that include this one.
class LocalTrack;
class LocalVideoTrack;
class MediaEngine;

// The room's media on the real engine.
class EngineRoomMedia : public RoomMedia {
public:
    explicit EngineRoomMedia(std::shared_ptr<MediaEngine> engine);
    ~EngineRoomMedia() override;

    // A reference to the member, valid as long as this object lives; copy the pointer to hold the
    // engine longer.
    [[nodiscard]] const std::shared_ptr<MediaEngine>& mediaEngine() const { return m_engine; }

    void setOnFailure(std::function<void(const QString&)> onFailure) override;
    void update(const QString& token) override;
    QCoro::Task<void> connect() override;
    [[nodiscard]] std::optional<QString> sessionId() const override;
    void shutdown() override;

    void chooseDevices(const std::optional<QString>& microphone, const std::optional<QString>& speaker) override;
    [[nodiscard]] QList<AudioInput> microphones() override;
    bool chooseMicrophone(const QString& id) override;

    QCoro::Task<PublishedTrack> publishMicrophone(bool enabled) override;
    void setMicrophone(bool enabled) override;

    QCoro::Task<PublishedTrack> publishCamera(std::optional<QString> deviceId, bool hd) override;
    QCoro::Task<void> stopCamera() override;
    [[nodiscard]] std::shared_ptr<VideoTrack> localCamera() const override;

    QCoro::Task<PublishedTrack> publishScreen(std::shared_ptr<ScreenCapture> capture) override;
    QCoro::Task<PublishedTrack> publishSecondCamera(QString deviceId) override;
    QCoro::Task<PublishedTrack> publishVideoFile(std::shared_ptr<VideoFileShare> share) override;
    QCoro::Task<void> stopScreen() override;
    [[nodiscard]] std::shared_ptr<VideoTrack> localScreen() const override;
    QCoro::Task<void> startSoundOnly(std::shared_ptr<SoundCapture> capture) override;
    void stopSoundOnly() override;

    QCoro::Task<QHash<QString, std::shared_ptr<RemoteTrack>>> pull(QList<PublishedTrack> tracks) override;
    QCoro::Task<void> drop(QStringList keys) override;

    void attach(std::shared_ptr<StageRecorder> recorder) override;

private:
    // The own picture of a slot's current track; the same object while the track stays, so taps stay attached.
    // The slot keeps one frame source: a later track of the slot replaces the earlier one in it.
    std::shared_ptr<VideoTrack> ownVideo(
        std::shared_ptr<LocalVideoTrack>& cached, std::shared_ptr<LocalTrack> track) const;
    // Ends the slot's wrapper but leaves it in place, so that the next track can take over its
    // frame source. Does nothing for an empty slot.
    void endOwnVideo(const std::shared_ptr<LocalVideoTrack>& cached) const;

    // Shared, so destroying this adapter need not destroy the engine; shutdown() is what stops it.
    std::shared_ptr<MediaEngine> m_engine;
    // Guards the two wrappers below; hold it for any use of them.
    mutable std::mutex m_videoLock;
    // Empty until localCamera() first finds a track.
    mutable std::shared_ptr<LocalVideoTrack> m_cameraVideo;
    mutable std::shared_ptr<LocalVideoTrack> m_screenVideo;
};

} // namespace lectrova
