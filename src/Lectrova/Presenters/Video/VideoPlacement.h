#pragma once

#include <QRectF>
#include <QSizeF>

namespace lectrova {

// Where a picture lands in a video view: the part of the frame shown and the part of the view it covers.
struct VideoPlacement {
    QRectF source; // in frame pixels
    QRectF target; // in the view's coordinates

    bool operator==(const VideoPlacement&) const = default;

    // Fill: the whole view, the frame cut evenly on the sides that overflow. Fit: the whole frame, centred, with
    // bars on the sides left over. Nothing (empty rectangles) for an empty frame or view.
    [[nodiscard]] static VideoPlacement of(QSizeF frame, QSizeF view, bool fill);
};

} // namespace lectrova
