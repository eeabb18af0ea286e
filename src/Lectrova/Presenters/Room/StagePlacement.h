#pragma once

#include "Lectrova/Presenters/Room/StageLayout.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace lectrova {

// Where the live stage puts each presenter's tile in a given space: the arrangement's sizes turned into rectangles,
// so the view only places what it is told. Presenters not in the arrangement get no place (their tiles stay made
// but hidden, so a picture does not restart when the arrangement changes).
struct StagePlacement {
    struct Tile {
        QString id;
        QRectF rect;
        bool compact = false;

        friend bool operator==(const Tile&, const Tile&) = default;
    };

    // Gaps of the strip column and its distance from the space's edges.
    static constexpr double stripSpacing = 8;
    static constexpr double stripMargin = 10;
    static constexpr double shareStripTop = 44; // below the sharing label

    QList<Tile> tiles;
    std::optional<QString> more; // "+N" under the strip
    QPointF moreTop; // the top centre of the "+N" label
    QRectF screen; // the shared screen; empty unless it is shown

    [[nodiscard]] static StagePlacement of(const StageLayout& layout, const QSizeF& space);
    // The place of one presenter; none when the arrangement leaves them out.
    [[nodiscard]] std::optional<Tile> find(const QString& id) const;
};

} // namespace lectrova
