#pragma once

#include "LectrovaCore/Room/RoomState.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lectrova {

// The reactions that float up over the stage. Only reactions that arrive while the overlay is shown float: the
// ones the room state already held when it appeared stay on the ground. Times come from the caller's clock.
class ReactionsOverlay {
public:
    struct Bubble {
        qint64 id = 0;
        QString emoji;
        QDateTime born;

        friend bool operator==(const Bubble&, const Bubble&) = default;
    };

    // The emoji rises and fades for `riseMs`, then is taken away at `lifeMs`.
    static constexpr qint64 riseMs = 3000;
    static constexpr qint64 lifeMs = 3200;

    explicit ReactionsOverlay(const QList<RoomState::Reaction>& held = {});

    // Floats every reaction newer than the last one taken, from `now`; drops the bubbles whose time is up.
    void take(const QList<RoomState::Reaction>& reactions, const QDateTime& now);
    // The bubbles still floating at `now`, oldest first.
    [[nodiscard]] QList<Bubble> bubbles(const QDateTime& now) const;

    // Where a bubble rises: spread over the 160 points that end 60 points from the right, by its id.
    [[nodiscard]] static double x(qint64 id, double width);

private:
    QList<Bubble> m_bubbles;
    qint64 m_seen = 0;
};

} // namespace lectrova
