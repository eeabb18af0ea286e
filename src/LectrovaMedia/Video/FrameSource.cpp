#include "LectrovaMedia/Video/FrameSource.h"

#include "LectrovaCore/Async/MainThread.h"

#include <mutex>

namespace lectrova {

// Everything producers and the view share, under one lock. Producers reach the source only through `owner`, which
// is locked on the main thread alone.
struct FrameSource::Feed::Shared {
    std::weak_ptr<FrameSource> owner; // set once, before any feed exists

    std::mutex lock;
    quint64 track = 0;
    bool ended = false;
    std::optional<VideoFrame> newest;
    QSize size; // of the current track's newest frame
    // What the pending post has to report, besides the newest frame and the size.
    bool posted = false;
    bool replaced = false;
    bool endedSince = false;

    // Under the lock.
    void post()
    {
        if (posted) {
            return;
        }
        posted = true;
        onMainThread(owner, [](FrameSource& source) { source.report(); });
    }
};

FrameSource::Feed::Feed(std::shared_ptr<Shared> shared, quint64 track)
    : m_shared(std::move(shared))
    , m_track(track)
{
}

void FrameSource::Feed::present(const VideoFrame& frame)
{
    if (!frame.buffer || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    Shared& s = *m_shared;
    const std::lock_guard guard(s.lock);
    if (s.track != m_track || s.ended) {
        return;
    }
    s.newest = frame;
    s.size = QSize(frame.width, frame.height);
    s.post();
}

void FrameSource::Feed::renderFrame(const VideoFrame* frame)
{
    if (frame) {
        present(*frame);
    }
}

void FrameSource::Feed::end()
{
    Shared& s = *m_shared;
    const std::lock_guard guard(s.lock);
    if (s.track != m_track || s.ended) {
        return;
    }
    s.ended = true;
    s.newest.reset();
    s.endedSince = true;
    s.post();
}

bool FrameSource::Feed::isCurrent() const
{
    const std::lock_guard guard(m_shared->lock);
    return m_shared->track == m_track && !m_shared->ended;
}

std::shared_ptr<FrameSource> FrameSource::create()
{
    std::shared_ptr<FrameSource> source(new FrameSource());
    source->m_shared->owner = source;
    return source;
}

FrameSource::FrameSource()
    : m_shared(std::make_shared<Feed::Shared>())
{
}

FrameSource::~FrameSource() = default;

std::shared_ptr<FrameSource::Feed> FrameSource::replace()
{
    Feed::Shared& s = *m_shared;
    const std::lock_guard guard(s.lock);
    const quint64 track = ++s.track;
    s.ended = false;
    s.newest.reset();
    s.size = QSize();
    if (track > 1) {
        s.replaced = true;
        // The end of the old track is news of no interest once it has been replaced.
        s.endedSince = false;
        s.post();
    }
    return std::shared_ptr<Feed>(new Feed(m_shared, track));
}

std::optional<FrameSource::TakenFrame> FrameSource::takeFrame()
{
    Feed::Shared& s = *m_shared;
    const std::lock_guard guard(s.lock);
    if (!s.newest) {
        return std::nullopt;
    }
    TakenFrame taken { std::move(*s.newest), s.track };
    s.newest.reset();
    return taken;
}

quint64 FrameSource::track() const
{
    const std::lock_guard guard(m_shared->lock);
    return m_shared->track;
}

bool FrameSource::hasEnded() const
{
    const std::lock_guard guard(m_shared->lock);
    return m_shared->ended;
}

void FrameSource::report()
{
    bool replacedNow = false;
    bool endedNow = false;
    bool frameWaiting = false;
    QSize size;
    {
        Feed::Shared& s = *m_shared;
        const std::lock_guard guard(s.lock);
        s.posted = false;
        replacedNow = std::exchange(s.replaced, false);
        endedNow = std::exchange(s.endedSince, false);
        frameWaiting = s.newest.has_value();
        size = s.size;
    }
    if (replacedNow) {
        Q_EMIT replaced();
    }
    if (size != m_reportedSize) {
        m_reportedSize = size;
        Q_EMIT frameSizeChanged();
    }
    if (frameWaiting) {
        Q_EMIT frameReady();
    }
    if (endedNow) {
        Q_EMIT ended();
    }
}

} // namespace lectrova
