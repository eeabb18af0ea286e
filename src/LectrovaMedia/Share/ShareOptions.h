#pragma once

#include "LectrovaMedia/Share/PresenterLayout.h"

#include <QRectF>
#include <QtGlobal>

#include <optional>

namespace lectrova {

// What travels with every share of a screen, a window or a portion of a screen: filled from the user's choices,
// read by the screen publishing and by the capture.
struct ShareOptions {
    // Asked of the capture; stored as given (the capture clamps it), and the screen track's maximum frame rate.
    qint64 framesPerSecond = 15;
    // Optimise for video: published as ordinary video at the higher bit rate instead of as a screencast.
    bool video = false;
    bool showCursor = true;
    // Only this part of the display, in points from the display's top-left corner; absent for the whole content.
    std::optional<QRectF> portion;
    // Also take the computer's sound into the outgoing microphone track.
    bool sound = false;
    PresenterLayout layout = PresenterLayout::contentOnly;

    // Field by field; portions compare exactly (QRectF's own == is fuzzy), and absent differs from any rectangle.
    friend bool operator==(const ShareOptions& a, const ShareOptions& b)
    {
        const auto samePortion = [](const std::optional<QRectF>& p, const std::optional<QRectF>& q) {
            if (!p || !q) {
                return p.has_value() == q.has_value();
            }
            return p->x() == q->x() && p->y() == q->y() && p->width() == q->width() && p->height() == q->height();
        };
        return a.framesPerSecond == b.framesPerSecond && a.video == b.video && a.showCursor == b.showCursor
            && samePortion(a.portion, b.portion) && a.sound == b.sound && a.layout == b.layout;
    }
};

} // namespace lectrova
