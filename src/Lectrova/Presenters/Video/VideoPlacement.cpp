/*
 * Computes which part of a video frame is drawn and where in the view, with one scale for both
 * axes so the picture is not distorted.
 */
#include "Lectrova/Presenters/Video/VideoPlacement.h"

#include <algorithm>

namespace lectrova {

VideoPlacement VideoPlacement::of(QSizeF frame, QSizeF view, bool fill)
{
    if (frame.isEmpty() || view.isEmpty()) {
        return {};
    }
    // For a 1920x1080 frame in a 960x960 view the ratios are 0.5 and 0.889. Fill takes the larger
    // and shows 1080x1080 frame pixels from x 420; fit takes the smaller and covers 960x540 from y
    // 210.
    const qreal scale = fill ? std::max(view.width() / frame.width(), view.height() / frame.height())
                             : std::min(view.width() / frame.width(), view.height() / frame.height());
    if (fill) {
        // The view's size in frame pixels, centred on the frame.
        const QSizeF shown(view.width() / scale, view.height() / scale);
        return { QRectF(QPointF((frame.width() - shown.width()) / 2, (frame.height() - shown.height()) / 2), shown),
            QRectF(QPointF(0, 0), view) };
    }
    const QSizeF covered(frame.width() * scale, frame.height() * scale);
    return { QRectF(QPointF(0, 0), frame),
        QRectF(QPointF((view.width() - covered.width()) / 2, (view.height() - covered.height()) / 2), covered) };
}

} // namespace lectrova
