/*
 * Receives frames from a track and keeps the newest under a lock, where a reader on another thread
 * picks it up. The track holds a raw pointer to the tap, so the tap must leave it before it is
 * destroyed.
 */
#include "LectrovaMedia/Stage/FrameTap.h"

#include "LectrovaMedia/Stage/StageTrack.h"

namespace lectrova {

FrameTap::FrameTap(std::shared_ptr<StageTrack> track)
    : m_track(std::move(track))
{
    if (m_track) {
        m_track->addFrameTap(this);
        m_attached = true;
    }
}

FrameTap::~FrameTap()
{
    detach();
}

void FrameTap::detach()
{
    // The flag makes a second call, such as the destructor's after an explicit detach, do nothing.
    if (m_attached) {
        m_attached = false;
        m_track->removeFrameTap(this);
    }
}

void FrameTap::renderFrame(const QImage* frame)
{
    if (!frame || frame->isNull()) {
        return;
    }
    const std::lock_guard lock(m_lock);
    m_pixels = *frame;
}

std::optional<QImage> FrameTap::pixels() const
{
    const std::lock_guard lock(m_lock);
    return m_pixels;
}

} // namespace lectrova
