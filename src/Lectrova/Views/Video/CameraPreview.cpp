#include "Lectrova/Views/Video/CameraPreview.h"

#include "Lectrova/Devices/CaptureSession.h"
#include "LectrovaMedia/Camera/CameraTap.h"
#include "LectrovaMedia/Capture/SerialQueue.h"
#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Video/FrameSource.h"

#include <mutex>
#include <optional>

namespace lectrova {

// The capture's frames on their way through the effects. Shared with the capture thread, which may still hand in a
// frame after the branch left; its processing thread is the last member, so it stops first and finishes its work
// while everything else is still there.
struct CameraPreview::Branch {
    Branch(CameraEffects& effects, std::shared_ptr<FrameSource::Feed> feed)
        : feed(feed)
        , tap(nullptr, &effects, std::move(feed))
        , queue(std::make_unique<SerialQueue>("lectrova.preview"))
    {
    }
    ~Branch()
    {
        queue.reset();
        feed->end();
    }

    // Capture thread: keeps the newest frame and wakes the processing thread unless it is already due to run.
    void take(const VideoFrame& frame)
    {
        std::lock_guard guard(lock);
        const bool idle = !waiting;
        waiting = frame;
        if (idle) {
            queue->post([this] { process(); });
        }
    }

    // Processing thread.
    void process()
    {
        std::optional<VideoFrame> frame;
        {
            std::lock_guard guard(lock);
            frame = std::exchange(waiting, std::nullopt);
        }
        if (frame) {
            tap.capturer(*frame);
        }
    }

    std::mutex lock;
    std::optional<VideoFrame> waiting;
    std::shared_ptr<FrameSource::Feed> feed;
    CameraTap tap;
    std::unique_ptr<SerialQueue> queue;
};

CameraPreview::CameraPreview(QObject* parent)
    : CameraPreview(CameraEffects::shared(), parent)
{
}

CameraPreview::CameraPreview(CameraEffects& effects, QObject* parent)
    : QObject(parent)
    , m_effects(effects)
    , m_frames(FrameSource::create())
{
}

CameraPreview::~CameraPreview()
{
    leave();
}

void CameraPreview::setSession(CaptureSession* session)
{
    if (session == m_session) {
        return;
    }
    leave();
    m_session = session;
    if (session) {
        // Each capture gets a track of its own: nothing of an earlier one is shown.
        m_branch = std::make_shared<Branch>(m_effects, m_frames->replace());
        m_attached = session->attach([branch = m_branch](const VideoFrame& frame) { branch->take(frame); });
    }
    Q_EMIT sessionChanged();
}

void CameraPreview::leave()
{
    if (m_session && m_attached) {
        m_session->detach(m_attached);
    }
    m_attached = 0;
    m_branch.reset();
}

} // namespace lectrova
