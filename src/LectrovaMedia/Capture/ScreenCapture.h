#pragma once

#include "LectrovaMedia/Capture/CaptureFilter.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Share/ShareOptions.h"
#include "LectrovaMedia/Video/VideoFrame.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lectrova {

class PipelineWatch;
class SerialQueue;
class SoundMixer;
class VideoSource;

// Turns a screen, a window or a portion of a screen into the frames of the screen track, repeats the last
// picture while the screen is still, optionally composes the presenter's camera in, and optionally passes the
// computer's sound to the sound mixer. A capture runs once; a new share makes a new one.
class ScreenCapture {
public:
    using FrameSink = std::function<void(const VideoFrame&)>;
    using CameraSource = std::function<std::optional<VideoFrame>()>;
    // Rectangles of the screen (in points, in the X screen's coordinates) that must not reach the viewers; asked
    // for every picture on the capture's own thread, so it must be safe to call from there.
    using Cover = std::function<QList<QRectF>()>;

    static constexpr int maximumWidth = 1920;
    static constexpr int queueDepth = 5;
    static constexpr std::chrono::milliseconds startLimit { 5000 };

    ScreenCapture(CaptureFilter filter, ShareOptions options);
    ~ScreenCapture();
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;

    [[nodiscard]] const ShareOptions& options() const;
    [[nodiscard]] const CaptureFilter& filter() const { return m_filter; }

    [[nodiscard]] bool paused() const;
    void setPaused(bool paused);

    // Set by their owners before start.
    void setMixer(std::shared_ptr<SoundMixer> mixer);
    void setCamera(CameraSource camera);
    void setOnEnded(std::function<void()> onEnded);
    // Screen and portion captures fill these rectangles before a picture goes out.
    void setCover(Cover cover);

    // Completes once the capture runs; fails with a MediaError carrying the capture's own error text.
    QCoro::Task<void> start(std::shared_ptr<VideoSource> source);
    QCoro::Task<void> start(FrameSink sink);
    // Any state, any number of times, also after a failed start.
    void stop();

    // A capture of pictures: the next picture to send, from any thread. The first one sets the size sent; later
    // ones of another size are fitted into it.
    void present(const QImage& picture);

    // The picture size delivered (after start).
    [[nodiscard]] QSize outputSize() const;

    // Output size for content of the given size in points at the given scale: at least 320 x 240 before
    // scaling down, at most 1920 wide, both sides even.
    [[nodiscard]] static QSize outputSize(QSizeF points, double scale);
    [[nodiscard]] static qint64 clampedRate(qint64 framesPerSecond)
    {
        return std::clamp<qint64>(framesPerSecond, 1, 30);
    }
    [[nodiscard]] static std::chrono::nanoseconds minimumFrameInterval(qint64 framesPerSecond);
    [[nodiscard]] static std::chrono::nanoseconds keepAliveInterval(qint64 framesPerSecond, bool compositing);
    // How long a still picture stays unrepeated.
    static constexpr std::chrono::milliseconds repeatAfter { 900 };

    struct Shared;

private:
    void startPipeline(FrameSink sink);
    void startPictures(FrameSink sink);

    CaptureFilter m_filter;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<SerialQueue> m_queue;
    gst::GstRef<GstElement> m_pipeline;
    std::unique_ptr<PipelineWatch> m_watch;
    QSize m_outputSize;
};

} // namespace lectrova
