/*
 * Keeps the microphone track, the mixer and the recorder in step with what should be heard. The
 * flags m_micWanted and m_soundShared hold the wish, and updateAudio() turns them into track and
 * mixer state. Sound-only sharing wraps a capture's start and stop around setSoundShared().
 */
#include "LectrovaMedia/Engine/MediaEngine.h"

#include "LectrovaMedia/Capture/ScreenCapture.h"
#include "LectrovaMedia/Capture/SoundCapture.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Recorder/StageRecorder.h"
#include "LectrovaMedia/Sound/IncomingSoundTap.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Sound/SoundQueue.h"
#include "LectrovaMedia/VideoFile/VideoFileShare.h"
#include "LectrovaMedia/WebRtc/LocalTrack.h"

namespace lectrova {

void MediaEngine::updateAudio()
{
    if (m_micTrack) {
        // Shared sound needs the track even while the microphone is off: with m_micWanted false
        // and m_soundShared true the track stays enabled and only the mixer's microphone input is
        // muted.
        m_micTrack->setEnabled(m_micWanted || m_soundShared);
    }
    m_mixer->setMicMuted(!m_micWanted);
}

void MediaEngine::setSoundShared(bool shared)
{
    m_soundShared = shared;
    m_mixer->setActive(shared);
    updateAudio();
}

QCoro::Task<void> MediaEngine::startSoundOnly(std::shared_ptr<SoundCapture> captureRef)
{
    // Both held across the wait: the caller may drop the engine or the capture meanwhile.
    const std::shared_ptr<SoundCapture> capture = captureRef;
    const std::shared_ptr<MediaEngine> self = shared_from_this();
    capture->setMixer(m_mixer);
    co_await capture->start();
    if (m_closed) {
        // Shut down while the capture was starting: nothing may go on feeding a closed engine.
        capture->stop();
        throw MediaError(0, MediaError::notOpen());
    }
    // Reached only after a successful start, so a start that throws leaves the flags and
    // m_soundOnly untouched.
    m_soundOnly = capture;
    setSoundShared(true);
}

void MediaEngine::stopSoundOnly()
{
    if (!m_soundOnly) {
        return;
    }
    const std::shared_ptr<SoundCapture> capture = std::move(m_soundOnly);
    m_soundOnly.reset();
    capture->stop();
    // Sound stays shared while a screen share with sound or a video file still needs the mixer.
    setSoundShared((m_screen && m_screen->options().sound) || m_videoFile);
}

void MediaEngine::attach(const std::shared_ptr<StageRecorder>& recorder)
{
    m_mixer->setRecordingQueue(recorder ? recorder->outgoing() : nullptr);
    m_incomingTap->setTarget(recorder ? recorder->incoming() : nullptr);
}

} // namespace lectrova
