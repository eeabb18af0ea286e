/*
 * Passes frames to the renderers registered at that moment and tells them when the track ends,
 * calling them outside the lock that guards the list and the ended flag.
 */
#include "LectrovaMedia/WebRtc/RemoteTrack.h"

#include <algorithm>

namespace lectrova {

void RemoteTrack::addRenderer(std::shared_ptr<VideoRenderer> renderer)
{
    {
        std::lock_guard guard(m_lock);
        if (!m_ended) {
            m_renderers.push_back(std::move(renderer));
            return;
        }
    }
    // Added after end(), so it is not kept, only told.
    renderer->trackEnded();
}

void RemoteTrack::removeRenderer(const std::shared_ptr<VideoRenderer>& renderer)
{
    std::lock_guard guard(m_lock);
    std::erase(m_renderers, renderer);
}

void RemoteTrack::deliver(const VideoFrame& frame)
{
    std::vector<std::shared_ptr<VideoRenderer>> renderers;
    {
        std::lock_guard guard(m_lock);
        // Copied so that a renderer can call back into the track; one removed meanwhile may still
        // get this frame.
        renderers = m_renderers;
    }
    for (const auto& renderer : renderers) {
        renderer->renderFrame(&frame);
    }
}

void RemoteTrack::end()
{
    std::vector<std::shared_ptr<VideoRenderer>> renderers;
    {
        std::lock_guard guard(m_lock);
        m_ended = true;
        // Leaves the list empty, so a second end() notifies nobody.
        renderers = std::exchange(m_renderers, {});
    }
    for (const auto& renderer : renderers) {
        renderer->trackEnded();
    }
}

bool RemoteTrack::hasEnded() const
{
    std::lock_guard guard(m_lock);
    return m_ended;
}

} // namespace lectrova
