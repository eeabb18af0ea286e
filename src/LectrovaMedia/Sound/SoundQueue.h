#pragma once

#include "LectrovaMedia/Sound/AudioChunk.h"

#include <mutex>
#include <span>
#include <vector>

namespace lectrova {

// One second of mono 48 kHz sound between an audio thread and the recorder.
class SoundQueue {
public:
    static constexpr int capacity = 48000;
    static constexpr int primeThreshold = 2400; // 50 ms

    SoundQueue();

    // Channel 0 of the chunk, converted to 48 kHz by taking the nearest earlier sample, scaled to -1 … 1.
    void push(const AudioChunk& chunk, double rate);
    // Adds up to out.size() of the oldest unread samples into out (from its start); returns how many.
    int take(std::span<float> out);
    void clear();

    [[nodiscard]] int stored() const;
    [[nodiscard]] bool primed() const;

private:
    mutable std::mutex m_lock;
    std::vector<float> m_ring;
    int m_writeAt = 0;
    int m_stored = 0;
    bool m_primed = false;
};

} // namespace lectrova
