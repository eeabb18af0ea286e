#pragma once

#include "Lectrova/Presenters/Share/Annotation.h"
#include "Lectrova/RoomModel/ShareSurfaces.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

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

// The click-through drawing window over a shared screen or portion: the pointer passes through with the mouse
// tool and draws with the others.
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

private:
    void followTool();

    std::unique_ptr<AnnotationLayer> m_layer;
    QMetaObject::Connection m_followTool;
    QPointer<QQuickWindow> m_window;
    QRect m_frame;
    // Without a compositing manager the transparent layer would show black over the shared screen: it then shows
    // only while the presenter draws, over a picture of the screen taken as drawing begins.
    bool m_seeThrough = true;
    bool m_wanted = false;
};

} // namespace lectrova
