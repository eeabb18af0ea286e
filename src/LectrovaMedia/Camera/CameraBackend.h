#pragma once

#include "LectrovaMedia/Camera/CameraCapturer.h"

#include <memory>

namespace lectrova {

// Where cameras come from: the list of connected cameras and capturers that run them.
class CameraBackend {
public:
    virtual ~CameraBackend() = default;

    // In the system's order; empty when there is no camera or cameras cannot be listed.
    [[nodiscard]] virtual QList<CameraDevice> captureDevices() = 0;
    [[nodiscard]] virtual std::unique_ptr<CameraCapturer> makeCapturer(CameraCapturer::Delegate delegate) = 0;

    // The machine's own cameras.
    [[nodiscard]] static std::shared_ptr<CameraBackend> system();
};

} // namespace lectrova
