#pragma once

#include "LectrovaMedia/Stage/StageTrack.h"
#include "LectrovaMedia/Video/FrameSource.h"

#include <memory>

namespace lectrova {

// A video track as the room shows and records it: the own camera or share, or a pulled remote video. The stage
// picture attaches frame taps to it; the views draw its frame source.
class VideoTrack : public StageTrack {
public:
    // The same source for the track's whole life; it ends when the track does.
    [[nodiscard]] const std::shared_ptr<FrameSource>& frameSource() const { return m_frames; }

protected:
    explicit VideoTrack(std::shared_ptr<FrameSource> frames)
        : m_frames(std::move(frames))
    {
    }

private:
    std::shared_ptr<FrameSource> m_frames;
};

} // namespace lectrova
