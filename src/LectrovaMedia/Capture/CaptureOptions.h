#pragma once

#include <QRectF>
#include <QtGlobal>

#include <optional>

namespace lectrova {

// The parts of a share's options that the screen capture reads.
struct CaptureOptions {
    qint64 framesPerSecond = 15;
    bool showCursor = true;
    // In points, in the captured display's own coordinates, origin at its top-left corner.
    std::optional<QRectF> portion;
    bool sound = false;
    // A presenter layout other than content only: the camera is composed into the picture.
    bool presenter = false;
};

} // namespace lectrova
