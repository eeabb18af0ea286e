#pragma once

#include "Lectrova/Presenters/Replay/MonitorGeometry.h"
#include "Lectrova/Views/Bound/RoomBound.h"

#include <QRectF>

#include <optional>

namespace lectrova {

// The backstage monitor's place over a stage of `stageWidth` × `stageHeight`: drawn from the remembered fractions
// in the room's preferences, and moved, resized and switched in size by the monitor's gestures, which write them.
class MonitorPlacement : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double stageWidth READ stageWidth WRITE setStageWidth NOTIFY changed)
    Q_PROPERTY(double stageHeight READ stageHeight WRITE setStageHeight NOTIFY changed)
    Q_PROPERTY(QRectF frame READ frame NOTIFY changed)
    Q_PROPERTY(bool large READ large NOTIFY changed)
    Q_PROPERTY(QString sizeSymbol READ sizeSymbol NOTIFY changed)
    Q_PROPERTY(QString sizeTip READ sizeTip NOTIFY changed)
    Q_PROPERTY(double header READ header CONSTANT)

public:
    using RoomBound::RoomBound;

    [[nodiscard]] double stageWidth() const { return m_stage.width(); }
    void setStageWidth(double width);
    [[nodiscard]] double stageHeight() const { return m_stage.height(); }
    void setStageHeight(double height);
    [[nodiscard]] QRectF frame() const;
    [[nodiscard]] bool large() const;
    [[nodiscard]] QString sizeSymbol() const { return MonitorGeometry::sizeSymbol(large()); }
    [[nodiscard]] QString sizeTip() const { return MonitorGeometry::sizeTip(large()); }
    [[nodiscard]] static double header() { return MonitorGeometry::header; }

    // A drag on the title bar or the grip, by its translation so far from where it began.
    Q_INVOKABLE void move(double dx, double dy);
    Q_INVOKABLE void resize(double dx);
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void toggleSize();

Q_SIGNALS:
    void changed();

protected:
    void bind() override;

private:
    [[nodiscard]] MonitorGeometry::Place stored() const;
    void store(const QRectF& frame);
    QRectF dragStart();

    QSizeF m_stage;
    std::optional<QRectF> m_dragStart;
};

} // namespace lectrova
