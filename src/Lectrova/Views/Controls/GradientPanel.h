#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// A panel filled with a diagonal linear gradient, from the top-leading to the bottom-trailing corner through evenly
// spaced `colors`, with optional filled circles laid over it and cut by the panel's rounded outline. Each circle is
// {size, dx, dy, color}: a circle of that diameter whose frame sits in the panel's bottom-trailing corner, then
// moved by (dx, dy). Drawn as a picture, so it looks the same under every scene-graph backend.
class GradientPanel : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY lookChanged)
    Q_PROPERTY(QVariantList circles READ circles WRITE setCircles NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    // Which corners are rounded: any of Qt.TopLeftCorner … as bits 1, 2, 4, 8 (top left, top right, bottom left,
    // bottom right); all by default.
    Q_PROPERTY(int roundedCorners READ roundedCorners WRITE setRoundedCorners NOTIFY lookChanged)

public:
    explicit GradientPanel(QQuickItem* parent = nullptr);

    [[nodiscard]] QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor>& colors);
    [[nodiscard]] QVariantList circles() const { return m_circles; }
    void setCircles(const QVariantList& circles);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] int roundedCorners() const { return m_corners; }
    void setRoundedCorners(int corners);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    QList<QColor> m_colors;
    QVariantList m_circles;
    qreal m_radius = 0;
    int m_corners = 15;
};

} // namespace lectrova
