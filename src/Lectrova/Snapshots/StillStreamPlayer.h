#pragma once

#include "LectrovaMedia/Replay/StreamPlayer.h"
#include "LectrovaMedia/Video/FrameSource.h"

namespace lectrova {

// A stream player for the snapshot mode: takes every instruction and plays nothing.
class StillStreamPlayer final : public StreamPlayer {
public:
    void load(const QUrl&) override { m_media.item = ReprisaMedia::Item::ready; }
    void unload() override { m_media.item = ReprisaMedia::Item::none; }
    void play() override { m_media.paused = false; }
    void pause() override { m_media.paused = true; }
    void seek(double seconds) override { m_media.position = seconds; }
    void setRate(double rate) override { m_media.rate = rate; }
    [[nodiscard]] ReprisaMedia report() const override { return m_media; }
    [[nodiscard]] std::shared_ptr<FrameSource> frames() const override { return m_frames; }

private:
    ReprisaMedia m_media;
    std::shared_ptr<FrameSource> m_frames = FrameSource::create();
};

} // namespace lectrova
