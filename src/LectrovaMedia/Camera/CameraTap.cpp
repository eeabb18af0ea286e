#include "LectrovaMedia/Camera/CameraTap.h"

#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Video/ImageFrame.h"
#include "LectrovaMedia/Video/MappedFrame.h"
#include "LectrovaMedia/Video/VideoSource.h"

#include <QImage>

namespace lectrova {

CameraTap::CameraTap(
    std::shared_ptr<VideoSource> source, CameraEffects* effects, std::shared_ptr<FrameSource::Feed> shown)
    : m_source(std::move(source))
    , m_effects(effects ? *effects : CameraEffects::shared())
    , m_shown(std::move(shown))
{
}

void CameraTap::capturer(const VideoFrame& frame)
{
    std::optional<VideoFrame> processed;
    {
        const MappedFrame mapped(frame);
        if (!mapped.image().isNull()) {
            const QImage out = m_effects.process(mapped.image());
            // The effects hand back the very picture they were given when nothing applies: the incoming frame
            // then goes on as it is, without a copy.
            processed = out.constBits() == mapped.image().constBits() ? frame : frameOfImage(out, frame.timestampNs);
        }
    }
    if (!processed) {
        // Not a picture the effects can read: it goes on as it came, and `latest` keeps what it had.
        deliver(frame);
        return;
    }
    {
        std::lock_guard guard(m_lock);
        m_latest = processed;
    }
    deliver(*processed);
}

void CameraTap::deliver(const VideoFrame& frame)
{
    if (m_source) {
        m_source->deliver(frame);
    }
    if (m_shown) {
        m_shown->present(frame);
    }
}

std::optional<VideoFrame> CameraTap::latest() const
{
    std::lock_guard guard(m_lock);
    return m_latest;
}

} // namespace lectrova
