#pragma once

namespace lectrova {

class FrameTap;

// What the stage picture needs of a video track (the shared screen or a person's camera, local or remote): to have
// a frame tap attached, which then receives every frame, and detached again.
class StageTrack {
public:
    virtual ~StageTrack() = default;
    virtual void addFrameTap(FrameTap* tap) = 0;
    virtual void removeFrameTap(FrameTap* tap) = 0;
};

} // namespace lectrova
