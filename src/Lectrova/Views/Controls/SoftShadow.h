#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The blurred drop shadow of a rounded rectangle, drawn as a picture, so that it looks the same under every
// scene-graph backend, the software one of off-screen snapshots included. The item is larger than the shape by
// `margin` on every side; `Shadow.qml` places it behind a shape.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY shapeChanged)
    Q_PROPERTY(qreal margin READ margin NOTIFY shapeChanged)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    // The blur radius: the shadow fades out over about this distance beyond the shape.
    [[nodiscard]] qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    [[nodiscard]] qreal margin() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void shapeChanged();

private:
    QColor m_color = QColor(0, 0, 0, 60);
    qreal m_radius = 0;
    qreal m_blur = 6;
};

} // namespace lectrova
