#pragma once

#include "LectrovaMedia/Video/VideoFrame.h"

#include <QImage>

namespace lectrova {

// A 32-bit picture as a frame without a copy: the buffer keeps the picture (and so its pooled pixels) alive.
[[nodiscard]] VideoFrame frameOfImage(const QImage& image, qint64 timestampNs = 0);

} // namespace lectrova
