#pragma once

#include "LectrovaMedia/Replay/StreamPlayer.h"
#include "LectrovaMedia/Video/FrameSource.h"

namespace lectrova {

// A stream player for the snapshot mode: takes every instruction and shows one still picture of a film once an
// item is loaded. The picture is 4:3, so a 16:9 view shows it whole between black bars.
class StillStreamPlayer final : public StreamPlayer {
public:
    void load(const QUrl&) override;
    void unload() override;
    void play() override { m_media.paused = false; }
    void pause() override { m_media.paused = true; }
    void seek(double seconds) override { m_media.position = seconds; }
    void setRate(double rate) override { m_media.rate = rate; }
    [[nodiscard]] ReprisaMedia report() const override { return m_media; }
    [[nodiscard]] std::shared_ptr<FrameSource> frames() const override { return m_frames; }

private:
    ReprisaMedia m_media;
    std::shared_ptr<FrameSource> m_frames = FrameSource::create();
    std::shared_ptr<FrameSource::Feed> m_feed;
};

} // namespace lectrova
