/*
 * Turns an arrangement into rectangles measured from the top left corner of the space. `of` takes
 * the sizes from the layout's own helpers and adds the positions, with one helper placing the
 * strip for both the shared screen and the main tile. Tiles are listed in the order they are
 * placed, the main tile before its strip, and `find` looks them up by participant id.
 */
#include "Lectrova/Presenters/Room/StagePlacement.h"

#include <algorithm>

namespace lectrova {

namespace {

// A column of small tiles hanging from (right edge − margin, top), then "+N" under them.
void placeStrip(
    StagePlacement& placement, const QList<RoomParticipant>& people, double width, const QSizeF& space, double top)
{
    const StageLayout::Strip strip = StageLayout::cut(people, width);
    const double left = space.width() - StagePlacement::stripMargin - width;
    double y = top;
    for (const RoomParticipant& p : strip.tiles) {
        placement.tiles.append({ p.id, QRectF(QPointF(left, y), strip.tile), true });
        y += strip.tile.height() + StagePlacement::stripSpacing;
    }
    // Here `y` is already one gap below the last tile: six tiles 160 wide are 90 high each, so
    // from a top of 10 it has reached 10 + 6 × 98 = 598.
    if (strip.more) {
        placement.more = strip.more;
        placement.moreTop = QPointF(left + width / 2, y);
    }
}

} // namespace

StagePlacement StagePlacement::of(const StageLayout& layout, const QSizeF& space)
{
    StagePlacement placement;
    const QSizeF area(std::max(0.0, space.width()), std::max(0.0, space.height()));
    switch (layout.arrangement) {
    case StageLayout::Arrangement::empty: break;
    case StageLayout::Arrangement::sharedScreen:
        placement.screen = QRectF(QPointF(0, 0), area);
        // The strip takes nothing from the screen's rectangle, which still covers the whole area;
        // its tiles lie over the right side.
        if (layout.stripWidth > 0) {
            placeStrip(placement, layout.strip, layout.stripWidth, area, shareStripTop);
        }
        break;
    case StageLayout::Arrangement::gallery: {
        const auto grid = StageLayout::grid(layout.gallery.size(), area);
        const QSizeF tile = grid.tile;
        const double height = grid.rows * tile.height() + (grid.rows - 1) * StageLayout::spacing;
        double y = (area.height() - height) / 2;
        for (int row = 0; row < grid.rows; ++row) {
            const qsizetype first = static_cast<qsizetype>(row) * grid.columns;
            // The last row may be short and is centred by itself: 5 people in 3 columns fill a row
            // of 3 and then one of 2, which starts half a tile and half a gap further right.
            const qsizetype inRow = std::min<qsizetype>(grid.columns, layout.gallery.size() - first);
            const double width = inRow * tile.width() + (inRow - 1) * StageLayout::spacing;
            double x = (area.width() - width) / 2;
            for (qsizetype i = first; i < first + inRow; ++i) {
                placement.tiles.append({ layout.gallery.at(i).id, QRectF(QPointF(x, y), tile), false });
                x += tile.width() + StageLayout::spacing;
            }
            y += tile.height() + StageLayout::spacing;
        }
        break;
    }
    case StageLayout::Arrangement::mainTile: {
        if (layout.main) {
            // The main tile is fitted to the whole area too, with no room set aside for the strip.
            const QSizeF tile = StageLayout::fitted(area);
            const QPointF corner((area.width() - tile.width()) / 2, (area.height() - tile.height()) / 2);
            placement.tiles.append({ layout.main->id, QRectF(corner, tile), false });
        }
        if (layout.stripWidth > 0) {
            placeStrip(placement, layout.strip, layout.stripWidth, area, stripMargin);
        }
        break;
    }
    }
    return placement;
}

std::optional<StagePlacement::Tile> StagePlacement::find(const QString& id) const
{
    const auto found = std::find_if(tiles.cbegin(), tiles.cend(), [&](const Tile& t) { return t.id == id; });
    return found == tiles.cend() ? std::nullopt : std::optional<Tile>(*found);
}

} // namespace lectrova
