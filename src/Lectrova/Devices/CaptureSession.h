#pragma once

#include "LectrovaMedia/Camera/CameraDevice.h"
#include "LectrovaMedia/Video/VideoFrame.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace lectrova {

class CameraBackend;

// The one capture of a device model: the chosen camera, whose pictures go to the attached branches (the camera
// previews), and the chosen microphone's level. Configurations and stops of every session in the process run one
// after another, in the order they were asked for, while the caller goes on at once; a configuration keeps a
// device that stays chosen running. A camera is opened by one owner at a time: a session that replaces another
// opens it only after the other's stop, and whoever else opens it next (the room's engine) awaits the stop first.
class CaptureSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A device model opens the camera's capture session.")

public:
    // What the session opens; absent devices are closed.
    struct Config {
        std::optional<CameraDevice> camera;
        std::optional<QString> microphone; // the sound server's device id
    };
    // Gets each picture of the camera on the capture's own thread; returns quickly.
    using Branch = std::function<void(const VideoFrame& frame)>;
    // The microphone's average power in decibels, on the measuring pipeline's own thread.
    using LevelReport = std::function<void(double decibels)>;

    static constexpr int pictureHeight = 720;
    static constexpr int framesPerSecond = 30;

    // Cameras come from the backend and microphones are measured through `microphoneElement` (a synthetic source
    // in tests and the snapshot mode).
    CaptureSession(std::shared_ptr<CameraBackend> cameras, QByteArray microphoneElement, LevelReport onLevel,
        QObject* parent = nullptr);
    // Stops whatever runs, in the background.
    ~CaptureSession() override;

    void configure(Config config);
    // Finishes once no camera or microphone of this session is open.
    QCoro::Task<void> stop();
    // Finishes once every configuration and stop asked for so far, of any session, has run.
    QCoro::Task<void> settled();

    // Attaches a branch; the returned number detaches it again.
    [[nodiscard]] quint64 attach(Branch branch);
    void detach(quint64 branch);
    [[nodiscard]] int branches() const;

    // The devices open at the moment (ids); empty when none.
    [[nodiscard]] QString openCamera() const;
    [[nodiscard]] QString openMicrophone() const;

Q_SIGNALS:
    // Opening the device failed; its id.
    void cameraFailed(const QString& id);
    void microphoneFailed(const QString& id);

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};

} // namespace lectrova
