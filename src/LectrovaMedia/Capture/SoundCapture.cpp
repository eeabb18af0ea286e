/*
 * Runs a pipeline that feeds the computer's sound to the mixer. The pipeline's callbacks hold only
 * a weak reference to the shared state, so they do nothing once the capture is gone, and a lock
 * guards the mixer and the end handler against changes from other threads. The mixer can be set or
 * replaced at any time, as each block looks it up anew.
 */
#include "LectrovaMedia/Capture/SoundCapture.h"

#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Capture/SystemSoundBranch.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Sound/SoundMixer.h"

#include <mutex>

namespace lectrova {

struct SoundCapture::Shared {
    std::mutex lock;
    std::shared_ptr<SoundMixer> mixer;
    std::function<void()> onEnded;
};

SoundCapture::SoundCapture(QString monitor)
    : m_monitor(std::move(monitor))
    , m_shared(std::make_shared<Shared>())
{
}

SoundCapture::SoundCapture()
    : SoundCapture(SystemSoundBranch::defaultMonitor())
{
}

SoundCapture::~SoundCapture()
{
    {
        std::lock_guard guard(m_shared->lock);
        // Cleared before stop(), so an end reported during teardown finds no handler to call.
        m_shared->onEnded = nullptr;
    }
    stop();
}

void SoundCapture::setMixer(std::shared_ptr<SoundMixer> mixer)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->mixer = std::move(mixer);
}

void SoundCapture::setOnEnded(std::function<void()> onEnded)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->onEnded = std::move(onEnded);
}

QCoro::Task<void> SoundCapture::start()
{
    gst::ensureInitialised();
    std::weak_ptr<Shared> weak = m_shared;
    gst::GstRef<GstElement> pipeline = gst::GstRef<GstElement>::sink(gst_pipeline_new("system-sound"));
    auto watch = std::make_unique<PipelineWatch>(pipeline.get(), [weak](const QString&) {
        std::function<void()> onEnded;
        if (auto shared = weak.lock()) {
            std::lock_guard guard(shared->lock);
            // Copied out and called after the lock is released, because a handler that calls
            // setOnEnded() or setMixer() would otherwise deadlock on this mutex.
            onEnded = shared->onEnded;
        }
        if (onEnded) {
            onEnded();
        }
    });
    const bool added = SystemSoundBranch::add(pipeline.get(), m_monitor, [weak](const SampleBufferView& block) {
        std::shared_ptr<SoundMixer> mixer;
        if (auto shared = weak.lock()) {
            std::lock_guard guard(shared->lock);
            mixer = shared->mixer;
        }
        // Without a mixer the sound is dropped.
        if (mixer) {
            mixer->push(block);
        }
    });
    // A state change may finish asynchronously, so anything but an outright failure still has to
    // be awaited, for up to startLimit.
    bool playing = added && gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    if (playing) {
        playing = co_await watch->untilState(pipeline.get(), GST_STATE_PLAYING, startLimit);
    }
    if (!playing) {
        // The text is read first, since the watch that holds it is destroyed on the next line.
        const QString text = watch->firstError();
        watch.reset();
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        throw MediaError(0, text.isEmpty() ? QStringLiteral("The computer's sound could not be captured.") : text);
    }
    // Stored only on success, so isRunning() stays false while starting and after a failed start.
    m_pipeline = std::move(pipeline);
    m_watch = std::move(watch);
}

void SoundCapture::stop()
{
    // Moving the pipeline out leaves the member empty, so isRunning() turns false at once.
    gst::GstRef<GstElement> pipeline = std::move(m_pipeline);
    m_watch.reset();
    gst::stopInBackground(std::move(pipeline));
}

} // namespace lectrova
