/*
 * Passes each block of received sound, with the last announced sample rate, to whichever queue is
 * currently set.
 */
#include "LectrovaMedia/Sound/IncomingSoundTap.h"

#include "LectrovaMedia/Sound/SoundQueue.h"

namespace lectrova {

void IncomingSoundTap::audioProcessingInitialize(int sampleRate, int /*channels*/)
{
    std::lock_guard guard(m_lock);
    m_rate = sampleRate;
}

void IncomingSoundTap::audioProcessingProcess(const AudioChunk& chunk)
{
    std::shared_ptr<SoundQueue> target;
    double rate = 0;
    {
        // Copied under the lock, pushed outside it: the shared pointer keeps the queue alive if
        // setTarget replaces it meanwhile.
        std::lock_guard guard(m_lock);
        target = m_target;
        rate = m_rate;
    }
    if (target) {
        target->push(chunk, rate);
    }
}

void IncomingSoundTap::setTarget(std::shared_ptr<SoundQueue> target)
{
    std::lock_guard guard(m_lock);
    m_target = std::move(target);
}

std::shared_ptr<SoundQueue> IncomingSoundTap::target() const
{
    std::lock_guard guard(m_lock);
    return m_target;
}

} // namespace lectrova
