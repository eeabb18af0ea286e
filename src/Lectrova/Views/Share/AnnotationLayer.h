#pragma once

#include "Lectrova/Presenters/Share/Annotation.h"
#include "Lectrova/RoomModel/ShareSurfaces.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QRegion>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;

namespace lectrova {

// One drawing surface's strokes and tools, as the canvas and the tool strip bind them.
class AnnotationLayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "mouse", "pen" or "highlighter".
    Q_PROPERTY(QString tool READ tool WRITE setToolName NOTIFY toolChanged)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QVariantList palette READ palette CONSTANT)
    // Each {points: [point], color, width, soft}, oldest first, then the one being drawn.
    Q_PROPERTY(QVariantList strokes READ strokes NOTIFY changed)

public:
    explicit AnnotationLayer(QObject* parent = nullptr);
    explicit AnnotationLayer(Annotation model, QObject* parent = nullptr);

    [[nodiscard]] QString tool() const { return Annotation::toolName(m_model.tool()); }
    void setToolName(const QString& name);
    void setTool(Annotation::Tool tool) { m_model.setTool(tool); }
    [[nodiscard]] QColor color() const { return m_model.color(); }
    [[nodiscard]] QVariantList palette() const;
    [[nodiscard]] QVariantList strokes() const;
    [[nodiscard]] const Annotation& model() const { return m_model; }

    Q_INVOKABLE void pick(const QColor& color);
    Q_INVOKABLE void begin(QPointF at);
    // A press is the drag's first change: the stroke begins there and already holds that point, so a click without
    // movement leaves a dot.
    Q_INVOKABLE void press(QPointF at);
    Q_INVOKABLE void extend(QPointF to);
    Q_INVOKABLE void end();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void toolChanged();
    void changed();

private:
    Annotation m_model;
};

class PointerCatcher;

// The drawing window over a shared screen or portion. It never takes the pointer itself, so the window manager never
// raises it over the sharing bar, the border or the panels; while a drawing tool is on, an invisible window just
// above it catches the strokes. Without a compositing manager a transparent window would show black, so the window
// is cut to the strokes themselves and the live screen shows everywhere else.
class QmlAnnotationOverlay final : public AnnotationOverlay {
public:
    QmlAnnotationOverlay(QQmlEngine* engine, const QRect& frame);
    ~QmlAnnotationOverlay() override;

    void orderFront() override;
    void orderOut() override;
    [[nodiscard]] quint64 windowNumber() const override;
    void setTool(Tool tool) override;

    [[nodiscard]] AnnotationLayer* layer() const { return m_layer.get(); }
    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    // The strokes' presses reach the layer: a drawing tool is on and its catcher is on the screen.
    [[nodiscard]] bool takesPointer() const;

private:
    void followTool();
    void followStrokes();

    std::unique_ptr<AnnotationLayer> m_layer;
    QMetaObject::Connection m_followTool;
    QMetaObject::Connection m_followStrokes;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<PointerCatcher> m_catcher;
    QRect m_frame;
    // A compositing manager draws the screen: the transparent window shows what lies below it.
    bool m_seeThrough = true;
    bool m_wanted = false;
    // The window's shape without a compositing manager, in its own pixels: the finished strokes (the first
    // `m_shapedStrokes` of them) and the one being drawn (its first `m_shapedPoints` points).
    QRegion m_finishedShape;
    qsizetype m_shapedStrokes = 0;
    QRegion m_currentShape;
    QUuid m_shapedCurrent;
    qsizetype m_shapedPoints = 0;
    std::optional<QRegion> m_applied;
};

} // namespace lectrova
