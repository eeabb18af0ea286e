/*
 * Plays still pictures as if they were cameras and records what was asked of them. The backend and
 * the capturers it makes share one State through a shared_ptr, so a capturer can outlive the
 * backend; once constructed, State is used only under its lock. start() looks the camera up by id,
 * prepares its picture once and lets a paced thread hand out copies of it until halt().
 */
#include "LectrovaMedia/Camera/ScriptedCameraBackend.h"

#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Protocol/MediaError.h"
#include "LectrovaMedia/Video/PacedThread.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace lectrova {

// `running` counts capturers started and not yet halted. `mostRunning` is its highest value so far
// and never falls, so a 2 shows that two cameras once ran at the same time.
struct ScriptedCameraBackend::State {
    mutable std::mutex lock;
    QList<Camera> cameras;
    QList<Start> starts;
    int running = 0;
    int mostRunning = 0;
};

namespace {

class ScriptedCapturer : public CameraCapturer {
public:
    ScriptedCapturer(std::shared_ptr<ScriptedCameraBackend::State> state, Delegate delegate)
        : m_state(std::move(state))
        , m_delegate(std::move(delegate))
    {
    }
    // The paced thread calls back through `this`, so it is stopped before the members go.
    ~ScriptedCapturer() override { halt(); }

    QCoro::Task<void> start(const CameraDevice& device, const CameraFormat& format, int framesPerSecond) override
    {
        // Ends an earlier run first, so a restarted capturer is counted once and a failed start
        // leaves nothing running.
        halt();
        std::optional<ScriptedCameraBackend::Camera> camera;
        {
            std::lock_guard guard(m_state->lock);
            for (const auto& candidate : m_state->cameras) {
                if (candidate.device.uniqueId == device.uniqueId) {
                    // A copy, so the picture can be scaled below without holding the lock.
                    camera = candidate;
                    break;
                }
            }
            // Recorded before any check, so starts() also lists attempts that fail.
            m_state->starts.append({ device.uniqueId, format, framesPerSecond });
        }
        if (!camera) {
            throw MediaError(0, QStringLiteral("The camera is not connected."));
        }
        if (camera->startError) {
            throw MediaError(0, *camera->startError);
        }
        const QSize size(format.width, format.height);
        if (size.isEmpty()) {
            throw MediaError(0, QStringLiteral("The camera cannot deliver that picture size."));
        }
        QImage picture = camera->picture.isNull()
            ? ScriptedCameraBackend::quarters(size)
            : camera->picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // One fixed pixel format gives all delivered frames the same layout, whatever the scripted
        // picture used.
        picture = picture.convertToFormat(QImage::Format_RGB32);
        {
            std::lock_guard guard(m_state->lock);
            // Counted before the pacer starts, so a delegate that asks running() during the first
            // picture already finds this capturer included.
            ++m_state->running;
            m_state->mostRunning = std::max(m_state->mostRunning, m_state->running);
        }
        gst::ensureInitialised();
        // Whole microseconds: 30 per second gives 33333. A rate of zero or less is treated as 1,
        // which avoids dividing by zero.
        const auto interval = std::chrono::microseconds(1'000'000 / std::max(1, framesPerSecond));
        m_pacer.start(interval, [this, picture] { deliver(picture); });
        co_return;
    }

    QCoro::Task<void> stop() override
    {
        halt();
        co_return;
    }

    [[nodiscard]] bool isRunning() const override { return m_pacer.isRunning(); }

private:
    void deliver(const QImage& picture)
    {
        const auto size = static_cast<gsize>(picture.sizeInBytes());
        VideoFrame frame;
        // Each picture gets its own buffer, because a receiver may keep the frame, as CameraTap
        // does with its latest one, while the next is being written.
        frame.buffer = gst::GstRef<GstBuffer>::adopt(gst_buffer_new_allocate(nullptr, size, nullptr));
        GstMapInfo map;
        // When the buffer cannot be allocated or mapped, this picture is skipped and the delegate
        // is not called.
        if (frame.buffer && gst_buffer_map(frame.buffer.get(), &map, GST_MAP_WRITE)) {
            std::memcpy(map.data, picture.constBits(), size);
            gst_buffer_unmap(frame.buffer.get(), &map);
            frame.width = picture.width();
            frame.height = picture.height();
            frame.stride = static_cast<int>(picture.bytesPerLine());
            // GLib's monotonic clock counts microseconds, hence the factor to nanoseconds.
            frame.timestampNs = static_cast<qint64>(g_get_monotonic_time()) * 1000;
            m_delegate(frame);
        }
    }

    void halt()
    {
        // The count falls only when the pacer reports that this call ended a run; stop() followed
        // by the destructor must not lower it twice.
        if (m_pacer.stop()) {
            std::lock_guard guard(m_state->lock);
            --m_state->running;
        }
    }

    std::shared_ptr<ScriptedCameraBackend::State> m_state;
    Delegate m_delegate;
    PacedThread m_pacer;
};

} // namespace

ScriptedCameraBackend::ScriptedCameraBackend(QList<Camera> cameras)
    : m_state(std::make_shared<State>())
{
    m_state->cameras = std::move(cameras);
}

ScriptedCameraBackend::~ScriptedCameraBackend() = default;

QList<CameraDevice> ScriptedCameraBackend::captureDevices()
{
    std::lock_guard guard(m_state->lock);
    QList<CameraDevice> devices;
    for (const Camera& camera : m_state->cameras) {
        devices.append(camera.device);
    }
    return devices;
}

std::unique_ptr<CameraCapturer> ScriptedCameraBackend::makeCapturer(CameraCapturer::Delegate delegate)
{
    return std::make_unique<ScriptedCapturer>(m_state, std::move(delegate));
}

// Affects later listings and starts only: a running capturer goes on with the picture it prepared,
// even if its camera is gone from the new list.
void ScriptedCameraBackend::setCameras(QList<Camera> cameras)
{
    std::lock_guard guard(m_state->lock);
    m_state->cameras = std::move(cameras);
}

int ScriptedCameraBackend::running() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->running;
}

int ScriptedCameraBackend::mostRunning() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->mostRunning;
}

QList<ScriptedCameraBackend::Start> ScriptedCameraBackend::starts() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->starts;
}

QImage ScriptedCameraBackend::quarters(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The right and bottom parts take what halving leaves over, so odd sizes are filled
    // completely: 5 by 3 splits into widths 2 and 3 and heights 1 and 2. This matters because a
    // new QImage starts with uninitialised pixels.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(220, 30, 30));
    painter.fillRect(w, 0, size.width() - w, h, QColor(30, 200, 30));
    painter.fillRect(0, h, w, size.height() - h, QColor(30, 30, 220));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(235, 235, 235));
    painter.end();
    return picture;
}

} // namespace lectrova
