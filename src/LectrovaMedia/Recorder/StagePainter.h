#pragma once

#include <QtGlobal>

namespace lectrova {

// Draws what the stage shows into the recorder's picture, on the recorder's own thread.
class StagePainter {
public:
    virtual ~StagePainter() = default;
    // The whole picture: premultiplied 32-bit BGRA, `stride` bytes a row, top row first.
    virtual void paint(uchar* pixels, int width, int height, int stride) = 0;
    // The recording has ended: let go of the tracks being watched.
    virtual void detach() { }
};

} // namespace lectrova
