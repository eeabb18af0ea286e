#pragma once

#include "LectrovaMedia/Camera/CameraBackend.h"

#include <QByteArray>

#include <chrono>

namespace lectrova {

// The machine's video-capture devices, as GStreamer's device monitor lists them, run through v4l2src.
class V4l2CameraBackend : public CameraBackend {
public:
    // How long a camera may take to start delivering.
    static constexpr std::chrono::milliseconds startLimit { 5000 };

    // Captures run through `sourceElement`; tests put a synthetic live source in place of v4l2src.
    explicit V4l2CameraBackend(QByteArray sourceElement = "v4l2src");

    [[nodiscard]] QList<CameraDevice> captureDevices() override;
    [[nodiscard]] std::unique_ptr<CameraCapturer> makeCapturer(CameraCapturer::Delegate delegate) override;

    // The picture sizes described by a device's caps, in their order, one entry per size with the frame rates
    // of every entry of that size; sizes given as ranges are left out.
    [[nodiscard]] static QList<CameraFormat> formatsOf(const GstCaps* caps);

private:
    QByteArray m_sourceElement;
};

} // namespace lectrova
