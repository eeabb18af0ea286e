#pragma once

#include "LectrovaMedia/Video/VideoFrame.h"

#include <QObject>
#include <QSize>

#include <memory>
#include <optional>

namespace lectrova {

// What a video view draws: the newest picture of one video track at a time. Every moving picture of the program
// presents itself this way: the own camera and share (LocalVideoTrack), a pulled remote video (RemoteVideoTrack)
// and a camera preview's processed frames (a capturer delegate handing its frames to a feed).
//
// Two sides, two kinds of thread:
//
// The producer (a streaming, decoding or capture thread) holds a Feed and hands it every frame. The source keeps
// only the newest frame that has not been taken yet: a frame nobody took before the next one arrived is dropped,
// so a slow view never holds back or queues up a track. Frames are not copied; a frame keeps its buffer alive until
// it is replaced or taken and let go.
//
// The view lives on the main thread and draws on its render thread:
// - on the main thread it connects to the signals below, which are only ever emitted there, from the event loop;
// - on the render thread (or anywhere) it calls takeFrame(), which hands over the newest frame once and leaves the
//   source empty until the next one arrives, and uploads that frame as its texture.
// A view that stops showing a source simply disconnects and lets its reference go.
//
// Notification is "latest value + one pending post": however many frames arrive, at most one call is on its way
// to the main thread at any time, and it reports what holds when it runs (one frameReady for a burst of frames).
// A view answers frameReady by scheduling a redraw, and takes the frame when it draws.
//
// Replaced and ended: a source may show one track after another (the own camera republished on another device
// keeps its tile's source). replace() starts the next track and makes every earlier feed stale: a frame of an
// earlier track that was waiting is dropped at once, and one that an earlier feed hands in later is refused, so
// after replace() returns takeFrame() never yields a frame of a track the source no longer shows. A track that ends
// (stopped, dropped by the media server, its engine shut down) ends its feed; the waiting frame goes with it and
// nothing more arrives until a replace. Each taken frame carries the number of its track, which changes with
// every replace, so a render thread can tell whether what it shows is still the source's current track even
// before the main thread has seen `replaced`.
//
// Owned through a shared pointer made by create(), on the main thread, and let go there; feeds hold only the
// source's inner state, never the source, so no other thread ever deletes it.
class FrameSource final : public QObject, public std::enable_shared_from_this<FrameSource> {
    Q_OBJECT

public:
    // The producer's handle on one track of the source. Any thread. Also a renderer, so that it can be added to a
    // track's renderers as it is.
    class Feed final : public VideoRenderer {
    public:
        // Hands in the track's newest frame: it replaces any frame still waiting. Frames without a buffer or a size,
        // and every frame once the feed is stale or ended, are ignored.
        void present(const VideoFrame& frame);
        void renderFrame(const VideoFrame* frame) override;
        // The track has ended: the waiting frame is dropped and `ended` follows. Nothing on a stale feed.
        void end();
        void trackEnded() override { end(); }
        // The source still shows this feed's track and it has not ended.
        [[nodiscard]] bool isCurrent() const;

    private:
        friend class FrameSource;
        struct Shared;
        Feed(std::shared_ptr<Shared> shared, quint64 track);

        std::shared_ptr<Shared> m_shared;
        quint64 m_track;
    };

    // A frame handed over by takeFrame(), with the number of the track it belongs to.
    struct TakenFrame {
        VideoFrame frame;
        quint64 track = 0;
    };

    // A source that shows nothing until its first feed is opened.
    [[nodiscard]] static std::shared_ptr<FrameSource> create();
    ~FrameSource() override;
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    // Producer side, any thread. Starts the source's next track and returns its feed; every earlier feed goes
    // stale and its waiting frame is dropped. The first call opens the first track; each later one is reported
    // as `replaced`.
    [[nodiscard]] std::shared_ptr<Feed> replace();

    // View side, any thread: the newest frame not taken yet, or nothing.
    [[nodiscard]] std::optional<TakenFrame> takeFrame();
    // Any thread: the number of the track the source shows now (0 before the first feed).
    [[nodiscard]] quint64 track() const;
    // Any thread: the current track has ended.
    [[nodiscard]] bool hasEnded() const;
    // Main thread: the size of the current track's newest frame as last reported by frameSizeChanged; empty before
    // the first frame of a track.
    [[nodiscard]] QSize frameSize() const { return m_reportedSize; }

Q_SIGNALS:
    // In this order when several hold at once. All on the main thread.
    // A new track replaced the one shown: drop what is shown of the old one.
    void replaced();
    // frameSize() changed: a new track's first frame, or the track changed its picture size.
    void frameSizeChanged();
    // A frame is waiting for takeFrame().
    void frameReady();
    // The current track has ended: no frame of it will come any more.
    void ended();

private:
    FrameSource();
    // The one pending post, run on the main thread: reports what holds now.
    void report();

    std::shared_ptr<Feed::Shared> m_shared;
    QSize m_reportedSize;
};

} // namespace lectrova
