#include "Lectrova/Devices/CaptureSession.h"

#include "LectrovaCore/Async/Gate.h"
#include "LectrovaMedia/Camera/CameraBackend.h"
#include "LectrovaMedia/Camera/CameraFormatChoice.h"
#include "LectrovaMedia/Sound/MicrophoneLevel.h"

#include <QPointer>

#include <mutex>
#include <utility>
#include <vector>

namespace lectrova {

namespace {

// The branches, shared with the capture thread.
struct Branches {
    mutable std::mutex lock;
    quint64 last = 0;
    std::vector<std::pair<quint64, std::shared_ptr<const CaptureSession::Branch>>> list;

    void deliver(const VideoFrame& frame) const
    {
        std::vector<std::shared_ptr<const CaptureSession::Branch>> now;
        {
            std::lock_guard guard(lock);
            now.reserve(list.size());
            for (const auto& entry : list) {
                now.push_back(entry.second);
            }
        }
        for (const auto& branch : now) {
            (*branch)(frame);
        }
    }
};

// The last job asked for, of every session: a camera is opened by one owner at a time, so the jobs of all sessions
// run one after another. A screen that replaces another (a new join, say) closes the camera first and opens it
// afterwards, whatever order the two sessions' threads would have taken.
std::shared_ptr<Gate>& lastJob()
{
    static std::shared_ptr<Gate> last;
    return last;
}

} // namespace

// Outlives the session object while a job still runs.
struct CaptureSession::Core {
    std::shared_ptr<CameraBackend> cameras;
    QByteArray microphoneElement;
    LevelReport onLevel;
    QPointer<CaptureSession> owner;
    std::shared_ptr<Branches> branches = std::make_shared<Branches>();

    std::shared_ptr<CameraCapturer> capturer;
    QString camera; // the open camera's id
    std::shared_ptr<MicrophoneLevel> level;
    // The microphone whose measurement is starting, until its first reading or failure.
    std::optional<QString> starting;

    std::shared_ptr<CameraCapturer> makeCapturer()
    {
        if (!capturer) {
            capturer
                = cameras->makeCapturer([branches = branches](const VideoFrame& frame) { branches->deliver(frame); });
        }
        return capturer;
    }

    QCoro::Task<void> closeCamera()
    {
        camera.clear();
        if (const std::shared_ptr<CameraCapturer> running = capturer; running && running->isRunning()) {
            co_await running->stop();
        }
    }

    QCoro::Task<void> openCamera(const std::optional<CameraDevice>& wantedRef)
    {
        const std::optional<CameraDevice> wanted = wantedRef;
        if (wanted && wanted->uniqueId == camera && capturer && capturer->isRunning()) {
            co_return;
        }
        co_await closeCamera();
        if (!wanted) {
            co_return;
        }
        bool opened = false;
        if (const std::optional<CameraFormat> format = nearestHeightFormat(wanted->formats, pictureHeight)) {
            const std::shared_ptr<CameraCapturer> running = makeCapturer();
            try {
                co_await running->start(*wanted, *format, framesPerSecond);
                opened = true;
            } catch (...) {
            }
        }
        if (opened) {
            camera = wanted->uniqueId;
        } else if (owner) {
            Q_EMIT owner->cameraFailed(wanted->uniqueId);
        }
    }

    QCoro::Task<void> openMicrophone(const std::optional<QString>& wantedRef)
    {
        const std::optional<QString> wanted = wantedRef;
        if (!level) {
            level = std::make_shared<MicrophoneLevel>(onLevel, microphoneElement);
        }
        const std::shared_ptr<MicrophoneLevel> meter = level;
        if (wanted && meter->isRunning() && meter->deviceId() == *wanted) {
            co_return;
        }
        meter->stop();
        if (!wanted) {
            co_return;
        }
        starting = wanted;
        try {
            co_await meter->start(*wanted);
        } catch (...) {
            if (owner) {
                Q_EMIT owner->microphoneFailed(*wanted);
            }
        }
        starting.reset();
    }

    // Runs after every job asked for before it; a stop is a configuration without devices.
    static QCoro::Task<void> run(std::shared_ptr<Core> core, Config config)
    {
        const std::shared_ptr<Gate> previous = std::exchange(lastJob(), std::make_shared<Gate>());
        const std::shared_ptr<Gate> done = lastJob();
        // A microphone still waiting for its first reading on behalf of an earlier job that this one no longer
        // wants stops waiting now: a slow device would otherwise hold up this job (a join) for seconds.
        if (core->level && core->starting && core->starting != config.microphone) {
            core->level->stop();
        }
        if (previous) {
            co_await *previous;
        }
        co_await core->openCamera(config.camera);
        co_await core->openMicrophone(config.microphone);
        done->open();
    }
};

CaptureSession::CaptureSession(
    std::shared_ptr<CameraBackend> cameras, QByteArray microphoneElement, LevelReport onLevel, QObject* parent)
    : QObject(parent)
    , m_core(std::make_shared<Core>())
{
    m_core->cameras = std::move(cameras);
    m_core->microphoneElement = std::move(microphoneElement);
    m_core->onLevel = std::move(onLevel);
    m_core->owner = this;
}

CaptureSession::~CaptureSession()
{
    Core::run(m_core, Config {});
}

void CaptureSession::configure(Config config)
{
    Core::run(m_core, std::move(config));
}

QCoro::Task<void> CaptureSession::stop()
{
    return Core::run(m_core, Config {});
}

QCoro::Task<void> CaptureSession::settled()
{
    const std::shared_ptr<Gate> tail = lastJob();
    if (tail) {
        co_await *tail;
    }
}

quint64 CaptureSession::attach(Branch branch)
{
    Branches& branches = *m_core->branches;
    std::lock_guard guard(branches.lock);
    branches.list.emplace_back(++branches.last, std::make_shared<const Branch>(std::move(branch)));
    return branches.last;
}

void CaptureSession::detach(quint64 branch)
{
    Branches& branches = *m_core->branches;
    std::lock_guard guard(branches.lock);
    std::erase_if(branches.list, [branch](const auto& entry) { return entry.first == branch; });
}

int CaptureSession::branches() const
{
    const Branches& branches = *m_core->branches;
    std::lock_guard guard(branches.lock);
    return static_cast<int>(branches.list.size());
}

QString CaptureSession::openCamera() const
{
    return m_core->camera;
}

QString CaptureSession::openMicrophone() const
{
    return m_core->level ? m_core->level->deviceId() : QString();
}

} // namespace lectrova
