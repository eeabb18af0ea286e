#pragma once

#include "LectrovaMedia/Stage/StageTrack.h"

#include <memory>

namespace lectrova {

class LocalTrack;

// An own video track (camera, second camera, screen, video file or test pattern) as a picture the own tile and
// the stage recorder take frames from: every frame on its way into the track is handed, as a picture of its own,
// to each attached tap.
class LocalVideoTrack final : public StageTrack {
public:
    explicit LocalVideoTrack(std::shared_ptr<LocalTrack> track);
    ~LocalVideoTrack() override;
    LocalVideoTrack(const LocalVideoTrack&) = delete;
    LocalVideoTrack& operator=(const LocalVideoTrack&) = delete;

    [[nodiscard]] const std::shared_ptr<LocalTrack>& track() const { return m_track; }

    void addFrameTap(FrameTap* tap) override;
    void removeFrameTap(FrameTap* tap) override;

    struct Taps;

private:
    std::shared_ptr<LocalTrack> m_track;
    std::shared_ptr<Taps> m_taps;
    unsigned long m_probe = 0;
};

} // namespace lectrova
