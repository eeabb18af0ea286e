/*
 * Paints one circle with a radial gradient and asks for a repaint when the colour changes.
 */
#include "Lectrova/Views/Controls/RadialGlow.h"

#include <QPainter>
#include <QRadialGradient>

namespace lectrova {

RadialGlow::RadialGlow(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RadialGlow::setColor(const QColor& color)
{
    if (color != m_color) {
        m_color = color;
        Q_EMIT colorChanged();
        update();
    }
}

void RadialGlow::paint(QPainter* painter)
{
    const QPointF centre(width() / 2, height() / 2);
    // The shorter side decides: a 100 x 60 item gets radius 30, leaving 20 free at the left and
    // right.
    const qreal radius = qMin(width(), height()) / 2;
    QRadialGradient gradient(centre, radius);
    // Keeps red, green and blue and drops only alpha, so the glow fades without changing hue.
    QColor clear = m_color;
    clear.setAlpha(0);
    gradient.setColorAt(0, m_color);
    gradient.setColorAt(1, clear);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(centre, radius, radius);
}

} // namespace lectrova
