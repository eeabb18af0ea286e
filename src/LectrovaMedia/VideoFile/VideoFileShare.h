#pragma once

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Video/VideoFrame.h"

#include <QSize>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lectrova {

class PipelineWatch;
class SerialQueue;
class SoundMixer;
class VideoSource;

// Shares a local video file as if it were a screen: one pipeline plays the file, its pictures go to the track
// (up to 30 a second, or the last one again about once a second when nothing new came) and to the local player
// view, its sound to the local speaker and, unchanged, into the sound mixer. The file's orientation is applied to
// the pixels. A share runs once; sharing the file again makes a new one.
class VideoFileShare {
public:
    using FrameSink = std::function<void(const VideoFrame&)>;

    static constexpr int maximumSide = 1920;
    static constexpr std::chrono::nanoseconds tickInterval { 1'000'000'000 / 30 };
    static constexpr std::chrono::milliseconds repeatAfter { 900 };
    static constexpr std::chrono::milliseconds loadLimit { 10000 };

    explicit VideoFileShare(QUrl url);
    ~VideoFileShare();
    VideoFileShare(const VideoFileShare&) = delete;
    VideoFileShare& operator=(const VideoFileShare&) = delete;

    [[nodiscard]] const QUrl& url() const { return m_url; }
    void setMixer(std::shared_ptr<SoundMixer> mixer);
    // The local player view: every new picture of the film, on the playing thread.
    void setPlayerView(FrameSink view);

    // Completes once the film plays; fails with a MediaError ("This file has no video in it." for a file
    // without pictures, else the decoder's own text).
    QCoro::Task<void> start(std::shared_ptr<VideoSource> source);
    QCoro::Task<void> start(FrameSink sink);
    void stop();

    // The film stands still while paused (its last picture keeps going out about once a second) and goes on from
    // there; a share paused before it starts begins paused. Main thread.
    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return m_paused; }
    // Told on the main thread whenever the film is paused or played again, whoever asked for it.
    void setOnPausedChanged(std::function<void(bool paused)> onPausedChanged);

    // Moves the film to a point in it (clamped to the film), playing or paused; a paused film shows the picture
    // there at once, to the presenter and the viewers alike. Nothing before start.
    void seek(std::chrono::milliseconds position);
    // Where the film is and how long it lasts; none before start or while the file does not tell.
    [[nodiscard]] std::optional<std::chrono::milliseconds> position() const;
    [[nodiscard]] std::optional<std::chrono::milliseconds> duration() const;

    // Known after start: the file's rotation in degrees (0, 90, 180 or 270), which the pictures already carry
    // turned, and the size of the pictures sent.
    [[nodiscard]] int rotation() const;
    [[nodiscard]] QSize outputSize() const;

    // The longest side at most 1920, both sides even; sizes of 1 or less are kept.
    [[nodiscard]] static QSize outputSize(QSize natural);
    // Degrees of a stream's "image-orientation" tag: rotations only, anything else gives 0.
    [[nodiscard]] static int rotationOf(const QString& orientation);

    static QString noVideoMessage() { return QStringLiteral("This file has no video in it."); }

    struct Shared;

private:
    QUrl m_url;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<SerialQueue> m_queue;
    gst::GstRef<GstElement> m_pipeline;
    std::unique_ptr<PipelineWatch> m_watch;
    bool m_paused = false;
    std::function<void(bool)> m_onPausedChanged;
};

} // namespace lectrova
