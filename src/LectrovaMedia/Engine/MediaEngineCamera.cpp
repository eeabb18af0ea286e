/*
 * Runs the cameras of a room and publishes their pictures, one through the camera slot and another
 * through the screen slot. A capturer hands each frame to a callback, which feeds a video source
 * directly or through the effects tap, and a local track built on that source is pushed to the
 * media server. Publishing and stopping go through serial(), so their steps never overlap, and a
 * slot's fields are filled only once the push has succeeded. Those fields are written under
 * m_stateLock, since other threads read them. Shutdown takes a separate path that stops the
 * captures without waiting.
 */
#include "LectrovaMedia/Engine/MediaEngine.h"

#include "LectrovaCore/Async/Detach.h"

#include "LectrovaMedia/Camera/CameraBackend.h"
#include "LectrovaMedia/Camera/CameraFormatChoice.h"
#include "LectrovaMedia/Camera/CameraTap.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Video/VideoSource.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"

#include <QUuid>

namespace lectrova {

namespace {

// Both camera slots start their capture at this rate, so the 30.0 in cameraLayers() is a ceiling
// the capture stays below.
constexpr int cameraCaptureRate = 24;

QString noCameraFound()
{
    return QStringLiteral("No camera was found.");
}

QString cameraDisconnected()
{
    return QStringLiteral("That camera is no longer connected.");
}

QString noUsableSize()
{
    return QStringLiteral("This camera offers no usable picture size.");
}

// A fresh random name for every publish, so a camera published again never reuses the name of its
// earlier track.
QString newCameraTrackName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Stops a capture without waiting for it; what shutdown needs.
void stopInBackground(std::shared_ptr<CameraCapturer> capturer)
{
    if (!capturer) {
        return;
    }
    // The capturer is a parameter, not a capture: parameters live in the coroutine's frame, while
    // the lambda object is gone after this statement and its captures with it.
    detach(
        [](std::shared_ptr<CameraCapturer> held) -> QCoro::Task<void> { co_await held->stop(); }(std::move(capturer)),
        "stopping a camera");
}

} // namespace

// One layer in both cases; `hd` raises only the bitrate here, from 1500000 to 2500000. The picture
// height is chosen separately in publishCameraStep().
QList<SendEncoding> MediaEngine::cameraLayers(bool hd)
{
    return { SendEncoding { hd ? 2500000 : 1500000, 30.0 } };
}

// Made on first use and then kept, so listing devices and making capturers go to the same backend.
// One given in the config takes precedence over the system's.
std::shared_ptr<CameraBackend> MediaEngine::cameras()
{
    if (!m_cameras) {
        m_cameras = m_config.cameras ? m_config.cameras : CameraBackend::system();
    }
    return m_cameras;
}

std::shared_ptr<LocalTrack> MediaEngine::localCamera() const
{
    std::lock_guard guard(m_stateLock);
    return m_localCamera;
}

std::shared_ptr<LocalTrack> MediaEngine::localScreen() const
{
    std::lock_guard guard(m_stateLock);
    return m_localScreen;
}

// The lock covers only the copy of the pointer. That copy keeps the tap alive if stopCameraStep()
// resets the member meanwhile, and latest() runs without holding up the engine's other readers.
std::optional<VideoFrame> MediaEngine::latestCameraFrame() const
{
    std::shared_ptr<CameraTap> tap;
    {
        std::lock_guard guard(m_stateLock);
        tap = m_cameraTap;
    }
    return tap ? tap->latest() : std::nullopt;
}

QCoro::Task<void> MediaEngine::replaceCapture(std::shared_ptr<CameraCapturer>& running,
    const std::shared_ptr<CameraCapturer>& capturerRef, const CameraDevice& deviceRef, const CameraFormat& formatRef)
{
    // A coroutine keeps a reference parameter as a reference, so what is needed after a wait is
    // copied first. `running` stays a reference because it is a member of the engine, which
    // serial() keeps alive.
    const std::shared_ptr<CameraCapturer> capturer = capturerRef;
    const CameraDevice device = deviceRef;
    const CameraFormat format = formatRef;
    // A camera published again without stopping first: its capture ends before the new one starts, so two
    // captures never run at once (a camera device is not opened twice) and none is left running unowned.
    if (std::shared_ptr<CameraCapturer> previous = std::exchange(running, nullptr)) {
        co_await previous->stop();
    }
    // The new capturer is not put into `running` here: the slot stays empty until the caller has
    // published the track.
    co_await capturer->start(device, format, cameraCaptureRate);
}

QCoro::Task<MediaEngine::Sender> MediaEngine::pushCameraTrack(const std::shared_ptr<CameraCapturer>& capturerRef,
    const std::shared_ptr<LocalTrack>& trackRef, const QString& nameRef)
{
    const std::shared_ptr<CameraCapturer> capturer = capturerRef;
    const std::shared_ptr<LocalTrack> track = trackRef;
    const QString name = nameRef;
    std::exception_ptr failure;
    Sender sender;
    try {
        // Checked inside the try, so that a track that could not be made also stops the capture
        // already started.
        if (!track) {
            throw MediaError(0, MediaError::couldNotAddStream());
        }
        sender = co_await push(track, name);
        // Shut down while the track was being published: shutdown has already stopped the captures it knew
        // of, and this one must not run on unowned.
        ensureOpen();
    } catch (...) {
        failure = std::current_exception();
    }
    // C++ allows no co_await inside a catch block, so the exception is kept and the capture is
    // stopped here before it is thrown on.
    if (failure) {
        co_await capturer->stop();
        std::rethrow_exception(failure);
    }
    co_return sender;
}

QCoro::Task<PublishedTrack> MediaEngine::publishCamera(std::optional<QString> deviceId, bool hd)
{
    return serial<PublishedTrack>(
        [deviceId, hd](std::shared_ptr<MediaEngine> self) { return self->publishCameraStep(deviceId, hd); });
}

// Device and format are settled before replaceCapture() runs, so a missing camera or an unusable
// format throws while an already published camera is still capturing.
QCoro::Task<PublishedTrack> MediaEngine::publishCameraStep(const std::optional<QString>& deviceIdRef, bool hd)
{
    const std::optional<QString> deviceId = deviceIdRef;
    ensureOpen();
    auto source = std::make_shared<VideoSource>(false);
    auto tap = std::make_shared<CameraTap>(source, m_config.cameraEffects);
    std::shared_ptr<CameraCapturer> capturer
        = cameras()->makeCapturer([tap](const VideoFrame& frame) { tap->capturer(frame); });

    const QList<CameraDevice> devices = cameras()->captureDevices();
    if (devices.isEmpty()) {
        throw MediaError(0, noCameraFound());
    }
    // An id that matches nothing falls back instead of failing: with cameras A and B connected,
    // asking for C gives A.
    CameraDevice device = devices.first();
    if (deviceId) {
        for (const CameraDevice& candidate : devices) {
            if (candidate.uniqueId == *deviceId) {
                device = candidate;
                break;
            }
        }
    }
    const std::optional<CameraFormat> format
        = nearestHeightFormat(device.formats, hd ? hdCameraHeight : standardCameraHeight);
    if (!format) {
        throw MediaError(0, noUsableSize());
    }

    const CameraFormat chosen = *format;
    co_await replaceCapture(m_cameraCapturer, capturer, device, chosen);

    const QList<SendEncoding> layers = cameraLayers(hd);
    std::shared_ptr<LocalTrack> track
        = LocalTrack::video(QStringLiteral("camera"), source, layers.first(), m_config.keyFrameDistance);
    const QString name = newCameraTrackName();
    const Sender sender = co_await pushCameraTrack(capturer, track, name);
    {
        // Set together under the lock, so a reader on another thread never finds the new tap
        // beside the old track.
        std::lock_guard guard(m_stateLock);
        m_cameraCapturer = capturer;
        m_cameraTap = tap;
        m_cameraSender = sender;
        m_localCamera = track;
    }
    const QString kind = QStringLiteral("video");
    co_return publishedAs(kind, name);
}

QCoro::Task<void> MediaEngine::stopCamera()
{
    return serial<void>([](std::shared_ptr<MediaEngine> self) { return self->stopCameraStep(); });
}

QCoro::Task<void> MediaEngine::stopCameraStep()
{
    // The local pointer keeps the capturer alive during the wait, even if shutdown empties the
    // member meanwhile.
    if (std::shared_ptr<CameraCapturer> capturer = m_cameraCapturer) {
        co_await capturer->stop();
    }
    std::optional<Sender> sender;
    {
        std::lock_guard guard(m_stateLock);
        m_cameraCapturer.reset();
        m_cameraTap.reset();
        m_localCamera.reset();
        // Taken out under the lock but closed after it, because closing waits for the server and a
        // mutex must not be held across a co_await.
        sender = std::exchange(m_cameraSender, std::nullopt);
    }
    if (sender) {
        co_await closeTrack(*sender);
    }
}

QCoro::Task<PublishedTrack> MediaEngine::publishSecondCamera(QString deviceId)
{
    return serial<PublishedTrack>(
        [deviceId](std::shared_ptr<MediaEngine> self) { return self->publishSecondCameraStep(deviceId); });
}

QCoro::Task<PublishedTrack> MediaEngine::publishSecondCameraStep(const QString& deviceIdRef)
{
    const QString deviceId = deviceIdRef;
    ensureOpen();
    const QList<CameraDevice> devices = cameras()->captureDevices();
    const auto found = std::find_if(
        devices.begin(), devices.end(), [&](const CameraDevice& device) { return device.uniqueId == deviceId; });
    // Unlike the camera slot there is no fallback: another camera in place of the one asked for
    // would be shared unasked.
    if (found == devices.end()) {
        throw MediaError(0, cameraDisconnected());
    }
    const CameraDevice device = *found;
    auto source = std::make_shared<VideoSource>(false);
    // No tap here, so latestCameraFrame() never returns this camera's frames.
    std::shared_ptr<CameraCapturer> capturer
        = cameras()->makeCapturer([source](const VideoFrame& frame) { source->deliver(frame); });
    const std::optional<CameraFormat> format = nearestHeightFormat(device.formats, hdCameraHeight);
    if (!format) {
        throw MediaError(0, noUsableSize());
    }

    const CameraFormat chosen = *format;
    co_await replaceCapture(m_secondCamera, capturer, device, chosen);

    std::shared_ptr<LocalTrack> track = LocalTrack::video(
        QStringLiteral("camera2"), source, SendEncoding { 2500000, 24.0 }, m_config.keyFrameDistance);
    const QString name = newCameraTrackName();
    const Sender sender = co_await pushCameraTrack(capturer, track, name);
    {
        std::lock_guard guard(m_stateLock);
        // Stored as the screen slot's sender, which is how stopScreen() finds and closes this
        // track.
        m_screenSender = sender;
        m_secondCamera = capturer;
        m_localScreen = track;
    }
    const QString kind = QStringLiteral("screen-video");
    co_return publishedAs(kind, name);
}

QCoro::Task<void> MediaEngine::closeTrack(const Sender& senderRef)
{
    const Sender sender = senderRef;
    // Done first and without the server, so sending ends even when there is no session or the call
    // below fails.
    if (sender.track) {
        sender.track->removeFromSender();
    }
    const std::optional<QString> session = sessionId();
    if (!session) {
        co_return;
    }
    try {
        // Named, not temporaries of the co_await (GCC 12 destroys those twice).
        const QString method = QStringLiteral("PUT");
        // For a session "abc" this gives "/sessions/abc/tracks/close".
        const QString path = QStringLiteral("/sessions/") + *session + QStringLiteral("/tracks/close");
        const std::optional<QJsonObject> body = MediaServerClient::closeBody({ sender.mid });
        co_await m_client.call(method, path, body, true);
    } catch (...) {
        // The server's answer is not looked at, and a failed close is not reported.
    }
}

void MediaEngine::stopCameraCaptures()
{
    // The exchange empties each slot at once, so a second call finds null and stops nothing twice.
    stopInBackground(std::exchange(m_cameraCapturer, nullptr));
    stopInBackground(std::exchange(m_secondCamera, nullptr));
}

} // namespace lectrova
