#pragma once

#include "LectrovaMedia/Camera/CameraBackend.h"

#include <QImage>

#include <mutex>
#include <optional>

namespace lectrova {

// Cameras made up in code, for tests and machines without a camera: each shows one known picture, scaled to
// the chosen format, at the asked frame rate, on a thread of its own. It also counts what ran, so that a test
// can tell whether captures were left running.
class ScriptedCameraBackend : public CameraBackend {
public:
    struct Camera {
        CameraDevice device;
        QImage picture;
        // When set, starting this camera fails with a MediaError of this text.
        std::optional<QString> startError;
    };
    struct Start {
        QString uniqueId;
        CameraFormat format;
        int framesPerSecond = 0;
    };

    explicit ScriptedCameraBackend(QList<Camera> cameras = {});
    ~ScriptedCameraBackend() override;

    [[nodiscard]] QList<CameraDevice> captureDevices() override;
    [[nodiscard]] std::unique_ptr<CameraCapturer> makeCapturer(CameraCapturer::Delegate delegate) override;

    // Plugs and unplugs cameras.
    void setCameras(QList<Camera> cameras);

    [[nodiscard]] int running() const;
    [[nodiscard]] int mostRunning() const;
    [[nodiscard]] QList<Start> starts() const;

    // A picture of four coloured quarters (red top left, green top right, blue bottom left, white bottom right).
    [[nodiscard]] static QImage quarters(QSize size = QSize(640, 360));

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace lectrova
