/*
 * Carries shared sound from producer threads to the audio thread through a mono 48 kHz ring. The
 * push methods reduce their input to mono and write it while the mixer is active;
 * audioProcessingProcess() takes the oldest samples, adds them to the microphone chunk in place
 * and hands the result to the recording queue. One lock guards all the state. Only the write
 * position and the count of waiting samples are kept, and the read position follows from the two.
 */
#include "LectrovaMedia/Sound/SoundMixer.h"

#include "LectrovaMedia/Sound/SoundQueue.h"

#include <algorithm>
#include <cmath>

namespace lectrova {

SoundMixer::SoundMixer()
    : m_ring(ringSize, 0.0F)
{
}

bool SoundMixer::micMuted() const
{
    std::lock_guard guard(m_lock);
    return m_microphoneMuted;
}

void SoundMixer::setMicMuted(bool muted)
{
    std::lock_guard guard(m_lock);
    m_microphoneMuted = muted;
}

void SoundMixer::setActive(bool active)
{
    std::lock_guard guard(m_lock);
    m_active = active;
    // The old samples stay in the ring but can no longer be reached. Setting the same value again
    // empties it too.
    m_stored = 0;
    m_writeAt = 0;
}

bool SoundMixer::isActive() const
{
    std::lock_guard guard(m_lock);
    return m_active;
}

void SoundMixer::setGain(float gain)
{
    std::lock_guard guard(m_lock);
    m_gain = gain;
}

void SoundMixer::setRecordingQueue(std::shared_ptr<SoundQueue> queue)
{
    std::lock_guard guard(m_lock);
    m_recordingQueue = std::move(queue);
}

int SoundMixer::stored() const
{
    std::lock_guard guard(m_lock);
    return m_stored;
}

int SoundMixer::writeAt() const
{
    std::lock_guard guard(m_lock);
    return m_writeAt;
}

// Called with the lock held, after the samples were written. Once the ring is full, new samples
// have overwritten the oldest, so the count stops at 96000.
void SoundMixer::account(int n)
{
    m_stored = std::min(m_stored + n, ringSize);
}

void SoundMixer::push(const SampleBufferView& buffer)
{
    const int n = buffer.frames;
    if (n < 1 || buffer.bufferCount < 1 || !buffer.buffers[0]) {
        return;
    }
    // A single buffer with several channels is interleaved, and its first two channels are
    // averaged: with 4 channels, frame 1 reads samples 4 and 5. This overload converts no rate and
    // takes the input as 48 kHz.
    const bool interleaved = buffer.bufferCount == 1 && buffer.channelsInFirst > 1;
    const float* first = buffer.buffers[0];
    const float* second = buffer.bufferCount > 1 ? buffer.buffers[1] : nullptr;
    const int stride = interleaved ? buffer.channelsInFirst : 1;
    std::lock_guard guard(m_lock);
    if (!m_active) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        float x = 0;
        if (interleaved) {
            x = (first[i * stride] + first[i * stride + 1]) * 0.5F;
        } else {
            x = second ? (first[i] + second[i]) * 0.5F : first[i];
        }
        write(x);
    }
    account(n);
}

void SoundMixer::push(const float* left, const float* right, int stride, int frames, double rate)
{
    if (frames < 1 || rate <= 0 || !left) {
        return;
    }
    std::lock_guard guard(m_lock);
    if (!m_active) {
        return;
    }
    // Converts by repeating or skipping frames: 441 frames at 44100 Hz become 480 samples, and
    // sample 479 reads frame 440. The min() below keeps rounding from reading past the last frame.
    const int n = static_cast<int>(static_cast<double>(frames) * 48000.0 / rate);
    for (int i = 0; i < n; ++i) {
        const int j = std::min(frames - 1, static_cast<int>(rate * i / 48000.0));
        float x = left[static_cast<ptrdiff_t>(j) * stride];
        if (right) {
            x = (x + right[static_cast<ptrdiff_t>(j) * stride]) * 0.5F;
        }
        write(x);
    }
    account(n);
}

void SoundMixer::pushSamples(const float* samples, int count)
{
    std::lock_guard guard(m_lock);
    if (!m_active || !samples) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        write(samples[i]);
    }
    account(std::max(count, 0));
}

void SoundMixer::audioProcessingInitialize(int sampleRate, int /*channels*/)
{
    std::lock_guard guard(m_lock);
    m_rate = sampleRate;
}

void SoundMixer::audioProcessingProcess(const AudioChunk& chunk)
{
    const int frames = chunk.frames;
    const int channels = chunk.channels;
    if (frames < 1 || channels < 1 || !chunk.data) {
        return;
    }
    std::lock_guard guard(m_lock);
    // Muting comes before mixing, so the shared sound still goes out while the microphone is
    // silent.
    if (m_microphoneMuted) {
        for (int c = 0; c < channels; ++c) {
            std::fill_n(chunk.data[c], frames, 0.0F);
        }
    }
    if (m_active) {
        const double factor = 48000.0 / m_rate;
        // Ring samples this chunk uses up: 160 frames at 16000 Hz give a factor of 3 and need 480.
        // With fewer waiting, nothing is mixed and they stay for a later chunk.
        const int need = static_cast<int>(std::ceil(factor * frames));
        if (m_stored >= need) {
            // Limits the delay when producers run ahead. With need 480 and 13000 waiting, the
            // count drops to 2880, which skips the oldest samples and leaves 2400 (50 ms) after
            // this chunk.
            if (m_stored > need + 12000) {
                m_stored = need + 2400;
            }
            // The remainder of a negative number is negative in C++, hence the added ringSize:
            // write position 100 with 480 waiting starts at 95620.
            const int start = ((m_writeAt - m_stored) % ringSize + ringSize) % ringSize;
            for (int c = 0; c < channels; ++c) {
                float* samples = chunk.data[c];
                for (int i = 0; i < frames; ++i) {
                    const int k = (start + static_cast<int>(factor * i)) % ringSize;
                    // The chunk holds floats in the 16-bit range, the ring in -1 … 1. The sum is
                    // clamped because two loud sounds can exceed that range.
                    const float mixed = samples[i] + m_ring[static_cast<size_t>(k)] * 32767.0F * m_gain;
                    samples[i] = std::min(std::max(mixed, -32768.0F), 32767.0F);
                }
            }
            // Every channel read the same mono samples, so they are used up once, after all
            // channels.
            m_stored -= need;
        }
    }
    // Comes last so that the recorder gets the muted and mixed sound, also while no sound is
    // shared. The queue takes its own lock inside this one.
    if (m_recordingQueue) {
        m_recordingQueue->push(chunk, m_rate);
    }
}

} // namespace lectrova
