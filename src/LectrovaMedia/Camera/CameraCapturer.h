#pragma once

#include "LectrovaMedia/Camera/CameraDevice.h"
#include "LectrovaMedia/Video/VideoFrame.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace lectrova {

// Runs one camera at one format and hands every picture to its delegate, on the capture's own thread.
class CameraCapturer {
public:
    using Delegate = std::function<void(const VideoFrame&)>;

    virtual ~CameraCapturer() = default;

    // Finishes once the camera delivers, or fails with the error of the device; a failed start leaves
    // nothing running. Implementations copy the arguments before they first suspend.
    virtual QCoro::Task<void> start(const CameraDevice& device, const CameraFormat& format, int framesPerSecond) = 0;
    // Finishes once no more pictures will reach the delegate. Stopping a capturer that is not running does
    // nothing.
    virtual QCoro::Task<void> stop() = 0;
    [[nodiscard]] virtual bool isRunning() const = 0;
};

} // namespace lectrova
