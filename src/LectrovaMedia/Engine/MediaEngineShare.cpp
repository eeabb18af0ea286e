#include "LectrovaMedia/Engine/MediaEngine.h"

#include "LectrovaMedia/Camera/CameraCapturer.h"
#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Video/VideoFrame.h"
#include "LectrovaMedia/Video/VideoSource.h"
#include "LectrovaMedia/VideoFile/VideoFileShare.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"

#include <QUuid>

#include <mutex>

namespace lectrova {

namespace {

QString newShareTrackName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

const QString screenTrackId = QStringLiteral("screen");
const QString screenKind = QStringLiteral("screen-video");

// Screen content that moves like film is sent as ordinary video at the higher rate.
constexpr int videoScreenBitrate = 4000000;
constexpr int stillScreenBitrate = 2500000;
constexpr int videoFileBitrate = 4000000;
constexpr double videoFileFramerate = 30.0;

} // namespace

struct MediaEngine::ShareAnchor {
    std::mutex lock;
    MediaEngine* engine = nullptr;
};

std::function<std::optional<VideoFrame>()> MediaEngine::cameraSource()
{
    // Each picture asks for whatever camera the engine has at that moment, so the share follows a camera
    // published, changed or stopped meanwhile. The callback runs on the capture's thread and reaches the engine
    // only through the anchor, which shutdown lets go: it never holds the engine, so the engine is never
    // destroyed on that thread.
    if (!m_shareAnchor) {
        m_shareAnchor = std::make_shared<ShareAnchor>();
        m_shareAnchor->engine = this;
    }
    std::weak_ptr<ShareAnchor> weak = m_shareAnchor;
    return [weak]() -> std::optional<VideoFrame> {
        const std::shared_ptr<ShareAnchor> anchor = weak.lock();
        if (!anchor) {
            return std::nullopt;
        }
        std::lock_guard guard(anchor->lock);
        return anchor->engine ? anchor->engine->latestCameraFrame() : std::nullopt;
    };
}

QCoro::Task<PublishedTrack> MediaEngine::publishScreen(std::shared_ptr<ScreenCapture> capture)
{
    return serial<PublishedTrack>([capture](std::shared_ptr<MediaEngine> self) -> QCoro::Task<PublishedTrack> {
        const std::shared_ptr<ScreenCapture> screen = capture;
        self->ensureOpen();
        const ShareOptions options = screen->options();
        auto source = std::make_shared<VideoSource>(!options.video);
        screen->setMixer(options.sound ? self->m_mixer : nullptr);
        screen->setCamera(self->cameraSource());
        std::exception_ptr failure;
        try {
            co_await screen->start(source);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Whatever the failed start left behind goes; its error reaches the caller unchanged.
            screen->stop();
            std::rethrow_exception(failure);
        }
        self->setSoundShared(options.sound);

        const SendEncoding encoding { options.video ? videoScreenBitrate : stillScreenBitrate,
            static_cast<double>(options.framesPerSecond) };
        std::shared_ptr<LocalTrack> track
            = LocalTrack::video(screenTrackId, source, encoding, self->m_config.keyFrameDistance);
        const QString name = newShareTrackName();
        std::optional<Sender> sender;
        try {
            sender = co_await self->push(track, name);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            screen->stop();
            // The capture fed the mixer until it stopped; sound shared by nothing would only mix silence and
            // keep a muted microphone's track open.
            self->setSoundShared(self->m_soundOnly != nullptr);
            std::rethrow_exception(failure);
        }
        self->m_screenSender = sender;
        self->m_screen = screen;
        {
            std::lock_guard guard(self->m_stateLock);
            self->m_localScreen = track;
        }
        co_return self->publishedAs(screenKind, name);
    });
}

QCoro::Task<PublishedTrack> MediaEngine::publishVideoFile(std::shared_ptr<VideoFileShare> share)
{
    return serial<PublishedTrack>([share](std::shared_ptr<MediaEngine> self) -> QCoro::Task<PublishedTrack> {
        const std::shared_ptr<VideoFileShare> file = share;
        self->ensureOpen();
        auto source = std::make_shared<VideoSource>(false);
        file->setMixer(self->m_mixer);
        // On before the film plays, so its first sound is not lost.
        self->setSoundShared(true);
        std::exception_ptr failure;
        QString name;
        try {
            co_await file->start(source);
            const SendEncoding encoding { videoFileBitrate, videoFileFramerate };
            std::shared_ptr<LocalTrack> track
                = LocalTrack::video(screenTrackId, source, encoding, self->m_config.keyFrameDistance);
            name = newShareTrackName();
            const Sender sender = co_await self->push(track, name);
            self->m_screenSender = sender;
            self->m_videoFile = file;
            {
                std::lock_guard guard(self->m_stateLock);
                self->m_localScreen = track;
            }
            if (!self->sessionId()) {
                throw MediaError(0, MediaError::noSession());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            file->stop();
            // A sound-only share that runs on keeps its sound; only the film's is switched off.
            self->setSoundShared(self->m_soundOnly != nullptr);
            std::rethrow_exception(failure);
        }
        co_return PublishedTrack(screenKind, *self->sessionId(), name);
    });
}

QCoro::Task<void> MediaEngine::stopScreen()
{
    return serial<void>([](std::shared_ptr<MediaEngine> self) -> QCoro::Task<void> {
        if (self->m_videoFile) {
            self->m_videoFile->stop();
            self->m_videoFile.reset();
        }
        if (std::shared_ptr<CameraCapturer> camera = std::exchange(self->m_secondCamera, nullptr)) {
            try {
                co_await camera->stop();
            } catch (...) {
                // Ending a share never fails; a camera that cannot stop cleanly is let go all the same.
            }
        }
        if (self->m_screen) {
            self->m_screen->stop();
            self->m_screen.reset();
        }
        {
            std::lock_guard guard(self->m_stateLock);
            self->m_localScreen.reset();
        }
        self->setSoundShared(self->m_soundOnly != nullptr);
        if (self->m_screenSender) {
            const Sender sender = *self->m_screenSender;
            self->m_screenSender.reset();
            co_await self->closeTrack(sender);
        }
    });
}

void MediaEngine::stopScreenSources()
{
    if (m_shareAnchor) {
        std::lock_guard guard(m_shareAnchor->lock);
        m_shareAnchor->engine = nullptr;
    }
    if (m_videoFile) {
        m_videoFile->stop();
    }
    if (m_screen) {
        m_screen->stop();
    }
}

} // namespace lectrova
