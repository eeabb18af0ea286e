/*
 * Computes the monitor's rectangle from a remembered place, a drag or the size button. store()
 * turns a rectangle into fractions of the stage and frame() turns them back, so the place scales
 * with the stage. A width is chosen and limited first, and the height follows through heightFor().
 * moved() and resized() do not hold the position inside the stage; frame() does that when it reads
 * a stored place.
 */
#include "Lectrova/Presenters/Replay/MonitorGeometry.h"

#include <algorithm>

namespace lectrova {

namespace {

double heightFor(double width)
{
    return width * 9 / 16 + MonitorGeometry::header;
}

} // namespace

double MonitorGeometry::maxWidth(QSizeF stage)
{
    // heightFor() solved for the width, with a margin above and below. A stage of 800 by 500 gives
    // 800 by height and 776 by width, so 776 wins.
    const double byHeight = (stage.height() - header - 2 * margin) * 16 / 9;
    const double byWidth = stage.width() - 2 * margin;
    return std::max(minWidth, std::min(byHeight, byWidth));
}

QRectF MonitorGeometry::frame(QSizeF stage, const Place& stored)
{
    const double W = stage.width();
    const double H = stage.height();
    const double maxW = maxWidth(stage);
    const bool remembered = stored.x >= 0 && stored.w > 0;
    const double wanted = remembered ? W * stored.w : std::min(0.38 * W, 320.0);
    const double width = std::min(std::max(wanted, minWidth), maxW);
    const double height = heightFor(width);
    const double defaultLeft = std::max(W - width - margin, 0.0);
    const double defaultTop = std::max(H - height - margin, 0.0);
    if (!remembered) {
        return { defaultLeft, defaultTop, width, height };
    }
    // The default edge has the last word over the margin: on a stage 210 wide, a monitor of 200
    // gets a left edge of 0, not 12.
    const double left = std::min(std::max(W * stored.x, margin), defaultLeft);
    const double top = std::min(std::max(H * stored.y, margin), defaultTop);
    return { left, top, width, height };
}

bool MonitorGeometry::isLarge(const QRectF& frame, QSizeF stage)
{
    // One unit of slack absorbs rounding. On a low stage the limit itself counts as large: 800 by
    // 300 allows about 444, less than 0.7 of the width.
    return frame.width() >= std::min(0.7 * stage.width(), maxWidth(stage)) - 1;
}

std::optional<MonitorGeometry::Place> MonitorGeometry::store(const QRectF& frame, QSizeF stage)
{
    // Written as negated comparisons so that NaN is turned away as well as zero.
    if (!(stage.width() > 0) || !(stage.height() > 0)) {
        return std::nullopt;
    }
    return Place { std::max(frame.left() / stage.width(), 0.0), std::max(frame.top() / stage.height(), 0.0),
        frame.width() / stage.width() };
}

QRectF MonitorGeometry::moved(const QRectF& start, QPointF translation)
{
    return { start.left() + translation.x(), start.top() + translation.y(), start.width(), start.height() };
}

QRectF MonitorGeometry::resized(const QRectF& start, double dx, QSizeF stage)
{
    const double width = std::min(std::max(start.width() - dx, minWidth), maxWidth(stage));
    // The growth actually reached after limiting, not dx, moves the corner. From 300 wide, a dx of
    // -50 gives 350, so left moves by 50 and top by 28.125. The bottom stays put only if the start
    // height came from heightFor().
    const double grown = width - start.width();
    return { start.left() - grown, start.top() - grown * 9 / 16, width, heightFor(width) };
}

QRectF MonitorGeometry::toggled(const QRectF& current, QSizeF stage)
{
    const double width = std::min((isLarge(current, stage) ? 0.32 : 0.7) * stage.width(), maxWidth(stage));
    const double height = heightFor(width);
    return { current.right() - width, current.bottom() - height, width, height };
}

QString MonitorGeometry::sizeSymbol(bool large)
{
    return large ? QStringLiteral("minus.rectangle") : QStringLiteral("plus.rectangle");
}

QString MonitorGeometry::sizeTip(bool large)
{
    return large ? QStringLiteral("Make it small") : QStringLiteral("Make it large");
}

} // namespace lectrova
