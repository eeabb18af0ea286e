#include "LectrovaMedia/WebRtc/RemoteTrack.h"

#include <algorithm>

namespace lectrova {

void RemoteTrack::addRenderer(std::shared_ptr<VideoRenderer> renderer)
{
    std::lock_guard guard(m_lock);
    m_renderers.push_back(std::move(renderer));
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
        renderers = m_renderers;
    }
    for (const auto& renderer : renderers) {
        renderer->renderFrame(&frame);
    }
}

} // namespace lectrova
