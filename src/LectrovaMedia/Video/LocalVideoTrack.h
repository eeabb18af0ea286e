#pragma once

#include "LectrovaMedia/Video/VideoTrack.h"

#include <memory>

namespace lectrova {

class LocalTrack;

// An own video track (camera, second camera, screen, video file or test pattern) as a picture the own tile and
// the stage recorder take frames from: every frame on its way into the track is shown by the frame source as it
// is, and handed, as a picture of its own, to each attached tap.
class LocalVideoTrack final : public VideoTrack {
public:
    // With `continuing`, the track is shown by that source in place of the track it showed (the same slot
    // republished); otherwise by a source of its own.
    explicit LocalVideoTrack(std::shared_ptr<LocalTrack> track, std::shared_ptr<FrameSource> continuing = {});
    // The track's frames end with it.
    ~LocalVideoTrack() override;
    LocalVideoTrack(const LocalVideoTrack&) = delete;
    LocalVideoTrack& operator=(const LocalVideoTrack&) = delete;

    [[nodiscard]] const std::shared_ptr<LocalTrack>& track() const { return m_track; }
    // No more frames of this track are shown (it stopped); the taps stay attached.
    void end();

    void addFrameTap(FrameTap* tap) override;
    void removeFrameTap(FrameTap* tap) override;

    struct Taps;

private:
    std::shared_ptr<LocalTrack> m_track;
    std::shared_ptr<Taps> m_taps;
    unsigned long m_probe = 0;
};

} // namespace lectrova
