#pragma once

#include "LectrovaMedia/Sound/AudioChunk.h"

#include <memory>
#include <mutex>
#include <vector>

namespace lectrova {

class SoundQueue;

// Mixes shared sound (the computer's or a shared file's) into every outgoing microphone chunk, mutes the
// microphone's own part, and copies the result to the stage recorder's outgoing queue.
class SoundMixer {
public:
    static constexpr int ringSize = 96000; // 2 s of mono at 48 kHz

    SoundMixer();

    [[nodiscard]] bool micMuted() const;
    void setMicMuted(bool muted);
    // Switching either way empties the ring.
    void setActive(bool active);
    [[nodiscard]] bool isActive() const;
    void setGain(float gain);
    void setRecordingQueue(std::shared_ptr<SoundQueue> queue);

    // Shared sound in, from the producers' own threads.
    void push(const SampleBufferView& buffer);
    void push(const float* left, const float* right, int stride, int frames, double rate);
    void pushSamples(const float* samples, int count);

    // The capture post-processing hook, on the audio thread.
    void audioProcessingInitialize(int sampleRate, int channels);
    void audioProcessingProcess(const AudioChunk& chunk);
    void audioProcessingRelease() { }

    // For tests: how many shared samples wait to be mixed, and where the next one goes.
    [[nodiscard]] int stored() const;
    [[nodiscard]] int writeAt() const;

private:
    void write(float x) { m_ring[static_cast<size_t>(m_writeAt)] = x, m_writeAt = (m_writeAt + 1) % ringSize; }
    void account(int n);

    mutable std::mutex m_lock;
    std::vector<float> m_ring;
    int m_writeAt = 0;
    int m_stored = 0;
    double m_rate = 48000.0;
    bool m_microphoneMuted = false;
    bool m_active = false;
    float m_gain = 0.9F;
    std::shared_ptr<SoundQueue> m_recordingQueue;
};

} // namespace lectrova
