#pragma once

#include "LectrovaCore/Room/Records/CaptionLine.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lectrova {

// The caption lines shown at the foot of the stage while captions are on.
class CaptionsOverlay {
public:
    // A line shows until it is this old.
    static constexpr qint64 lifeMs = 8000;

    // A line as shown: the caption's id and "Name: text".
    struct Line {
        QString id;
        QString text;
        friend bool operator==(const Line&, const Line&) = default;
    };

    CaptionsOverlay() = delete;

    // Each line younger than `lifeMs` at `now`, in the room state's order (newest last).
    [[nodiscard]] static QList<Line> shown(const QList<CaptionLine>& captions, const QDateTime& now);
    // The texts of shown().
    [[nodiscard]] static QList<QString> lines(const QList<CaptionLine>& captions, const QDateTime& now);
};

} // namespace lectrova
