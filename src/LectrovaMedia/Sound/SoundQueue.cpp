/*
 * Buffers mono sound in a ring between a writer and a reader on different threads. push() converts
 * and appends, overwriting the oldest samples when the reader falls a second behind; take() holds
 * back until 50 ms have gathered, and again after each time it ran short.
 */
#include "LectrovaMedia/Sound/SoundQueue.h"

#include <algorithm>

namespace lectrova {

SoundQueue::SoundQueue()
    : m_ring(capacity, 0.0F)
{
}

void SoundQueue::push(const AudioChunk& chunk, double rate)
{
    // Written as a negation so that a NaN rate is refused as well.
    if (chunk.frames < 1 || chunk.channels < 1 || !chunk.data || !(rate > 0.0)) {
        return;
    }
    const float* source = chunk.data[0];
    const int n = static_cast<int>(static_cast<double>(chunk.frames) * 48000.0 / rate);
    std::lock_guard guard(m_lock);
    for (int i = 0; i < n; ++i) {
        const int j = std::min(static_cast<int>(rate * i / 48000.0), chunk.frames - 1);
        m_ring[static_cast<size_t>(m_writeAt)] = source[j] * (1.0F / 32768.0F);
        m_writeAt = (m_writeAt + 1) % capacity;
    }
    m_stored = std::min(m_stored + n, capacity);
}

int SoundQueue::take(std::span<float> out)
{
    std::lock_guard guard(m_lock);
    if (!m_primed) {
        // With 2399 samples waiting, the reader gets 0 and `out` stays untouched.
        if (m_stored < primeThreshold) {
            return 0;
        }
        m_primed = true;
    }
    const int wanted = static_cast<int>(out.size());
    const int count = std::min(m_stored, wanted);
    int at = ((m_writeAt - m_stored) % capacity + capacity) % capacity;
    for (int i = 0; i < count; ++i) {
        // Added, not assigned, so sounds can be mixed in one buffer; the caller must fill it with
        // a starting value.
        out[static_cast<size_t>(i)] += m_ring[static_cast<size_t>(at)];
        at = (at + 1) % capacity;
    }
    m_stored -= count;
    // A short read starts the gathering anew, instead of handing out scraps at every call.
    if (count < wanted) {
        m_primed = false;
    }
    return count;
}

void SoundQueue::clear()
{
    std::lock_guard guard(m_lock);
    m_writeAt = 0;
    m_stored = 0;
    m_primed = false;
}

int SoundQueue::stored() const
{
    std::lock_guard guard(m_lock);
    return m_stored;
}

bool SoundQueue::primed() const
{
    std::lock_guard guard(m_lock);
    return m_primed;
}

} // namespace lectrova
