#include "Lectrova/Views/Share/AnnotationLayer.h"

#include "Lectrova/Views/Share/AllWorkspaces.h"
#include "Lectrova/Views/Share/ShareDesktop.h"
#include "LectrovaCore/Logging.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVariantMap>

namespace lectrova {

AnnotationLayer::AnnotationLayer(QObject* parent)
    : AnnotationLayer(Annotation(), parent)
{
}

AnnotationLayer::AnnotationLayer(Annotation model, QObject* parent)
    : QObject(parent)
    , m_model(std::move(model))
{
    m_model.onToolChange = [this] { Q_EMIT toolChanged(); };
}

void AnnotationLayer::setToolName(const QString& name)
{
    if (const auto tool = Annotation::toolNamed(name)) {
        m_model.setTool(*tool);
    }
}

QVariantList AnnotationLayer::palette() const
{
    QVariantList out;
    for (const QColor& colour : Annotation::palette()) {
        out.append(colour);
    }
    return out;
}

QVariantList AnnotationLayer::strokes() const
{
    QVariantList out;
    QList<Annotation::Stroke> all = m_model.strokes();
    if (m_model.current()) {
        all.append(*m_model.current());
    }
    for (const Annotation::Stroke& stroke : all) {
        QVariantList points;
        for (const QPointF& point : stroke.points) {
            points.append(point);
        }
        out.append(QVariantMap { { QStringLiteral("points"), points }, { QStringLiteral("color"), stroke.color },
            { QStringLiteral("width"), stroke.width }, { QStringLiteral("soft"), stroke.soft } });
    }
    return out;
}

void AnnotationLayer::pick(const QColor& color)
{
    m_model.pick(color);
    Q_EMIT changed();
}

void AnnotationLayer::begin(QPointF at)
{
    m_model.begin(at);
    Q_EMIT changed();
}

void AnnotationLayer::press(QPointF at)
{
    m_model.begin(at);
    m_model.extend(at);
    Q_EMIT changed();
}

void AnnotationLayer::extend(QPointF to)
{
    m_model.extend(to);
    Q_EMIT changed();
}

void AnnotationLayer::end()
{
    m_model.end();
    Q_EMIT changed();
}

void AnnotationLayer::undo()
{
    m_model.undo();
    Q_EMIT changed();
}

void AnnotationLayer::clear()
{
    m_model.clear();
    Q_EMIT changed();
}

QmlAnnotationOverlay::QmlAnnotationOverlay(QQmlEngine* engine, const QRect& frame)
    : m_layer(std::make_unique<AnnotationLayer>())
    , m_frame(frame)
    , m_seeThrough(x11Compositing())
{
    if (engine) {
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Share/AnnotationWindow.qml")));
        QObject* made
            = component.createWithInitialProperties({ { QStringLiteral("drawing"), QVariant::fromValue(m_layer.get()) },
                { QStringLiteral("x"), frame.x() }, { QStringLiteral("y"), frame.y() },
                { QStringLiteral("width"), frame.width() }, { QStringLiteral("height"), frame.height() } });
        m_window = qobject_cast<QQuickWindow*>(made);
        if (!m_window) {
            qCWarning(
                lcViews, "lectrova: the drawing layer could not be made: %s", qPrintable(component.errorString()));
            delete made;
        }
        followInputThroughFrame(m_window);
        AllWorkspaces::follow(m_window);
    }
    m_followTool
        = QObject::connect(m_layer.get(), &AnnotationLayer::toolChanged, m_layer.get(), [this] { followTool(); });
    followTool();
}

QmlAnnotationOverlay::~QmlAnnotationOverlay()
{
    // The canvas reads the layer until its window is gone: the layer goes after it, with nothing of this overlay
    // left listening to it.
    QObject::disconnect(m_followTool);
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
    m_layer.release()->deleteLater();
}

void QmlAnnotationOverlay::followTool()
{
    if (!m_window) {
        return;
    }
    const bool drawing = m_layer->model().tool() != Annotation::Tool::mouse;
    // Clicks pass through to the shared screen unless the presenter draws; the window manager's frame follows
    // once the layer draws again.
    m_window->setFlag(Qt::WindowTransparentForInput, !drawing);
    m_window->update();
    if (m_seeThrough || !m_wanted) {
        return;
    }
    if (drawing && !m_window->isVisible()) {
        m_window->setProperty("backdrop", desktopPicture(m_frame));
        m_window->show();
    } else if (!drawing) {
        m_window->hide();
    }
}

void QmlAnnotationOverlay::orderFront()
{
    m_wanted = true;
    if (!m_window) {
        return;
    }
    if (m_seeThrough) {
        m_window->show();
    } else {
        followTool();
    }
}

void QmlAnnotationOverlay::orderOut()
{
    m_wanted = false;
    if (m_window) {
        m_window->hide();
    }
}

quint64 QmlAnnotationOverlay::windowNumber() const
{
    return m_window ? static_cast<quint64>(m_window->winId()) : 0;
}

void QmlAnnotationOverlay::setTool(Tool tool)
{
    switch (tool) {
    case Tool::mouse: m_layer->setTool(Annotation::Tool::mouse); break;
    case Tool::pen: m_layer->setTool(Annotation::Tool::pen); break;
    case Tool::highlighter: m_layer->setTool(Annotation::Tool::highlighter); break;
    }
}

} // namespace lectrova
