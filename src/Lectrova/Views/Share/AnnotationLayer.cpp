/*
 * Turns pointer events into strokes and keeps a drawing window over a screen area in step with
 * them. The catcher's presses, moves and releases go into the layer, which edits its model and
 * then signals the change, so the canvas reads the strokes anew. Without a compositing manager the
 * same signal also makes the overlay recut its window, adding just the new pieces. Tool changes
 * take a separate signal, which shows or hides the catcher. Without an engine or a window the
 * layer still works, but nothing is shown.
 */
#include "Lectrova/Views/Share/AnnotationLayer.h"

#include "Lectrova/Views/Share/AllWorkspaces.h"
#include "Lectrova/Views/Share/PointerCatcher.h"
#include "Lectrova/Views/Share/ShareDesktop.h"
#include "LectrovaCore/Logging.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVariantMap>

#include <algorithm>

namespace lectrova {

AnnotationLayer::AnnotationLayer(QObject* parent)
    : AnnotationLayer(Annotation(), parent)
{
}

AnnotationLayer::AnnotationLayer(Annotation model, QObject* parent)
    : QObject(parent)
    , m_model(std::move(model))
{
    // Tool changes are signalled from the model's callback, so `setTool()` and `setToolName()`
    // need no signal of their own.
    m_model.onToolChange = [this] { Q_EMIT toolChanged(); };
}

void AnnotationLayer::setToolName(const QString& name)
{
    // An unknown name leaves the current tool as it is.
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
    // A copy, so the unfinished stroke can be appended without entering the model's finished list.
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

// One signal after both steps, so listeners see the stroke with its first point already in it.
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

namespace {

// The pixels one piece of a stroke covers, from point `a` to point `b`, as the canvas draws it (round caps and joins).
QRegion segmentShape(QPointF a, QPointF b, double width, double scale)
{
    const double radius = width * scale / 2;
    // A dot has no direction to stroke, so it is drawn as an ellipse: point (10, 10) with width 4
    // at scale 2 has radius 4 and fills the square from (16, 16) to (24, 24).
    if (a == b) {
        const QPointF centre = a * scale;
        return QRegion(
            QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)).toAlignedRect(), QRegion::Ellipse);
    }
    QPainterPath line(a * scale);
    line.lineTo(b * scale);
    QPainterPathStroker stroker;
    stroker.setWidth(2 * radius);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The outline can overlap itself; winding fill keeps the overlaps filled, where odd-even fill
    // could leave holes.
    return QRegion(stroker.createStroke(line).toFillPolygon().toPolygon(), Qt::WindingFill);
}

// The pixels of a stroke's points from `from` on (the segment that reaches `from` included).
QRegion strokeShape(const Annotation::Stroke& stroke, qsizetype from, double scale)
{
    QRegion shape;
    if (stroke.points.isEmpty()) {
        return shape;
    }
    // The dot gives a one-point stroke a shape. With `from` 3 and five points, the loop adds
    // segments 2-3 and 3-4, so the new part joins what was shaped before.
    if (from == 0) {
        shape += segmentShape(stroke.points.first(), stroke.points.first(), stroke.width, scale);
    }
    for (qsizetype i = std::max<qsizetype>(from, 1); i < stroke.points.size(); ++i) {
        shape += segmentShape(stroke.points.at(i - 1), stroke.points.at(i), stroke.width, scale);
    }
    return shape;
}

} // namespace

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
            // Either null or an object that is not a window.
            delete made;
        }
        followInputThroughFrame(m_window);
        AllWorkspaces::follow(m_window);
    }
    if (m_window) {
        // The catcher takes native pixels: at scale 2 a frame at (100, 50) of 800 x 600 becomes
        // (200, 100) of 1600 x 1200.
        const double scale = m_window->devicePixelRatio();
        m_catcher = std::make_unique<PointerCatcher>(
            QRect((QPointF(frame.topLeft()) * scale).toPoint(), (QSizeF(frame.size()) * scale).toSize()), scale);
        AnnotationLayer* layer = m_layer.get();
        QObject::connect(m_catcher.get(), &PointerCatcher::pressed, layer, [layer](QPointF at) { layer->press(at); });
        QObject::connect(m_catcher.get(), &PointerCatcher::moved, layer, [layer](QPointF to) { layer->extend(to); });
        QObject::connect(m_catcher.get(), &PointerCatcher::released, layer, [layer] { layer->end(); });
    }
    // The lambda uses the overlay but its context is the layer, which outlives the overlay; the
    // connection is kept so the destructor can cut it.
    m_followTool
        = QObject::connect(m_layer.get(), &AnnotationLayer::toolChanged, m_layer.get(), [this] { followTool(); });
    if (!m_seeThrough) {
        m_followStrokes
            = QObject::connect(m_layer.get(), &AnnotationLayer::changed, m_layer.get(), [this] { followStrokes(); });
        // `m_applied` is still unset and differs even from an empty region, so this first call
        // always applies a shape.
        followStrokes();
    }
    followTool();
}

QmlAnnotationOverlay::~QmlAnnotationOverlay()
{
    // The canvas reads the layer until its window is gone: the layer goes after it, with nothing of this overlay
    // left listening to it.
    QObject::disconnect(m_followTool);
    QObject::disconnect(m_followStrokes);
    m_catcher.reset();
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
    // Posted after the window's own deferred deletion, so the window is destroyed first.
    m_layer.release()->deleteLater();
}

void QmlAnnotationOverlay::followTool()
{
    if (!m_catcher || !m_window) {
        return;
    }
    const bool drawing = m_layer->model().tool() != Annotation::Tool::mouse;
    // Both are needed: choosing a pen while the overlay is ordered out must not bring up the
    // catcher.
    if (drawing && m_wanted) {
        m_catcher->show(m_window->winId());
    } else {
        m_catcher->hide();
    }
}

void QmlAnnotationOverlay::followStrokes()
{
    if (!m_window) {
        return;
    }
    const double scale = m_window->devicePixelRatio();
    const Annotation& model = m_layer->model();
    const QList<Annotation::Stroke>& strokes = model.strokes();
    // Strokes may overlap, so one cannot be subtracted from the union: going from three to two
    // resets the count and shapes both again.
    if (strokes.size() < m_shapedStrokes) {
        // Undone or cleared: drawn anew from what is left.
        m_finishedShape = QRegion();
        m_shapedStrokes = 0;
    }
    for (; m_shapedStrokes < strokes.size(); ++m_shapedStrokes) {
        m_finishedShape += strokeShape(strokes.at(m_shapedStrokes), 0, scale);
    }
    const std::optional<Annotation::Stroke>& current = model.current();
    // A new stroke, or none, starts the partial shape over.
    if (!current || current->id != m_shapedCurrent) {
        m_currentShape = QRegion();
        m_shapedPoints = 0;
        m_shapedCurrent = current ? current->id : QUuid();
    }
    if (current) {
        // Relies on points being added only at the end: with four of six shaped, just segments 3-4
        // and 4-5 are added.
        m_currentShape += strokeShape(*current, m_shapedPoints, scale);
        m_shapedPoints = current->points.size();
    }
    const QRegion shape = m_finishedShape + m_currentShape;
    // An unchanged union sends nothing to the X server.
    if (shape != m_applied) {
        m_applied = shape;
        x11SetShape(m_window, shape);
    }
}

void QmlAnnotationOverlay::orderFront()
{
    m_wanted = true;
    if (!m_window) {
        return;
    }
    // Shown before the catcher, which has to lie above it.
    m_window->show();
    followTool();
}

void QmlAnnotationOverlay::orderOut()
{
    m_wanted = false;
    if (m_catcher) {
        m_catcher->hide();
    }
    if (m_window) {
        m_window->hide();
    }
}

bool QmlAnnotationOverlay::takesPointer() const
{
    return m_layer->model().tool() != Annotation::Tool::mouse && m_catcher && m_catcher->shown();
}

quint64 QmlAnnotationOverlay::windowNumber() const
{
    // Asking for the id creates the native window if there is none yet; 0 means no window.
    return m_window ? static_cast<quint64>(m_window->winId()) : 0;
}

// The catcher follows through the layer's `toolChanged`, so it is not touched here.
void QmlAnnotationOverlay::setTool(Tool tool)
{
    switch (tool) {
    case Tool::mouse: m_layer->setTool(Annotation::Tool::mouse); break;
    case Tool::pen: m_layer->setTool(Annotation::Tool::pen); break;
    case Tool::highlighter: m_layer->setTool(Annotation::Tool::highlighter); break;
    }
}

} // namespace lectrova
