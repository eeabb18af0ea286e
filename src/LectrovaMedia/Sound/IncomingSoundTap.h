#pragma once

#include "LectrovaMedia/Sound/AudioChunk.h"

#include <memory>
#include <mutex>

namespace lectrova {

class SoundQueue;

// Sees every block of received sound before playout and copies it into the recorder's incoming queue.
class IncomingSoundTap {
public:
    void audioProcessingInitialize(int sampleRate, int channels);
    void audioProcessingProcess(const AudioChunk& chunk);
    void audioProcessingRelease() { }

    void setTarget(std::shared_ptr<SoundQueue> target);
    [[nodiscard]] std::shared_ptr<SoundQueue> target() const;

private:
    mutable std::mutex m_lock;
    double m_rate = 48000.0;
    std::shared_ptr<SoundQueue> m_target;
};

} // namespace lectrova
