/*
 * Paints a gradient and circles inside one clip path. Each setter compares first and emits
 * lookChanged() only for a different value; the constructor ties that signal to update(), so a
 * changed property leads to a repaint. paint() then reads the stored values afresh, keeping
 * nothing between calls.
 */
#include "Lectrova/Views/Controls/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lectrova {

namespace {

// Walks clockwise from the end of the top-left curve. Each arc lies in a square of side 2 * radius
// and sweeps -90 degrees, which is clockwise for arcTo(). A corner whose bit is unset gets radius
// 0 and stays sharp: corners = 3 rounds the two top ones only.
QPainterPath outline(const QRectF& rect, qreal radius, int corners)
{
    const auto rounded = [&](int bit) { return (corners & bit) ? radius : 0.0; };
    const qreal tl = rounded(1);
    const qreal tr = rounded(2);
    const qreal bl = rounded(4);
    const qreal br = rounded(8);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

GradientPanel::GradientPanel(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &GradientPanel::lookChanged, this, [this] { update(); });
}

void GradientPanel::setColors(const QList<QColor>& colors)
{
    if (colors != m_colors) {
        m_colors = colors;
        Q_EMIT lookChanged();
    }
}

void GradientPanel::setCircles(const QVariantList& circles)
{
    if (circles != m_circles) {
        m_circles = circles;
        Q_EMIT lookChanged();
    }
}

void GradientPanel::setRadius(qreal radius)
{
    if (radius != m_radius) {
        m_radius = radius;
        Q_EMIT lookChanged();
    }
}

void GradientPanel::setRoundedCorners(int corners)
{
    if (corners != m_corners) {
        m_corners = corners;
        Q_EMIT lookChanged();
    }
}

void GradientPanel::paint(QPainter* painter)
{
    const QRectF area(0, 0, width(), height());
    if (area.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline(area, m_radius, m_corners);
    // Set before any drawing, so that both the rectangular fill and the circles are cut to the
    // outline.
    painter->setClipPath(shape);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    for (qsizetype i = 0; i < m_colors.size(); ++i) {
        // Three colours land at 0, 0.5 and 1. A single colour is placed at 0 directly, as the
        // division would be by zero.
        gradient.setColorAt(m_colors.size() == 1 ? 0.0 : qreal(i) / qreal(m_colors.size() - 1), m_colors.at(i));
    }
    painter->fillRect(area, gradient);
    painter->setPen(Qt::NoPen);
    for (const QVariant& entry : m_circles) {
        const QVariantMap circle = entry.toMap();
        const qreal size = circle.value(QStringLiteral("size")).toReal();
        // In a 200 x 100 panel, size 40 with dx 10 and dy -5 gives the centre (200 - 20 + 10, 100
        // - 20 - 5) = (190, 75). A missing number reads as 0.
        const QPointF centre(area.right() - size / 2 + circle.value(QStringLiteral("dx")).toReal(),
            area.bottom() - size / 2 + circle.value(QStringLiteral("dy")).toReal());
        painter->setBrush(circle.value(QStringLiteral("color")).value<QColor>());
        painter->drawEllipse(centre, size / 2, size / 2);
    }
}

} // namespace lectrova
