#include "Lectrova/Views/Video/VideoView.h"

#include "Lectrova/Presenters/Video/VideoPlacement.h"
#include "LectrovaMedia/Video/FrameSource.h"
#include "LectrovaMedia/Video/MappedFrame.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace lectrova {

namespace {

// The frame's pixels as a picture that keeps the frame mapped for as long as the picture (or a texture made from
// it) lives: no copy before the upload.
QImage heldPicture(const VideoFrame& frame)
{
    struct Held {
        VideoFrame frame;
        MappedFrame mapped { frame };
    };
    auto* held = new Held { frame };
    const QImage& view = held->mapped.image();
    if (view.isNull()) {
        delete held;
        return {};
    }
    return QImage(
        view.constBits(), view.width(), view.height(), view.bytesPerLine(), view.format(),
        [](void* data) { delete static_cast<Held*>(data); }, held);
}

// The item's area as three bands (the middle at full width, the top and bottom between the corners) and the four
// corner squares. Without a radius the first band is the whole area and the rest are empty.
struct Pieces {
    std::array<QRectF, 3> bands;
    std::array<QRectF, 4> corners;
};

Pieces piecesOf(const QRectF& area, qreal radius)
{
    const qreal r = std::clamp(radius, 0.0, std::min(area.width(), area.height()) / 2);
    if (r <= 0) {
        return { { area, QRectF(), QRectF() }, {} };
    }
    const qreal w = area.width();
    const qreal h = area.height();
    const QPointF o = area.topLeft();
    return {
        { QRectF(o + QPointF(0, r), QSizeF(w, h - 2 * r)), QRectF(o + QPointF(r, 0), QSizeF(w - 2 * r, r)),
            QRectF(o + QPointF(r, h - r), QSizeF(w - 2 * r, r)) },
        { QRectF(o, QSizeF(r, r)), QRectF(o + QPointF(w - r, 0), QSizeF(r, r)),
            QRectF(o + QPointF(0, h - r), QSizeF(r, r)), QRectF(o + QPointF(w - r, h - r), QSizeF(r, r)) },
    };
}

// The part of the picture's source rectangle that lands on `part` of its target, mirrored or not.
QRectF sourceOf(const QRectF& part, const QRectF& target, const QRectF& source, bool mirrored)
{
    const qreal sx = source.width() / target.width();
    const qreal sy = source.height() / target.height();
    const qreal left = mirrored ? target.right() - part.right() : part.left() - target.left();
    return QRectF(source.left() + left * sx, source.top() + (part.top() - target.top()) * sy, part.width() * sx,
        part.height() * sy);
}

// A black backdrop with the picture over it, each cut into the pieces above: the bands draw straight from the
// frame's texture, the rounded corners are small pictures painted here, transparent outside the curve. Every node
// stays in the tree for the node's whole life (the software renderer misplaces an image node added to a tree
// already shown); an unused one has an empty rectangle and covers nothing.
class VideoNode : public QSGNode {
public:
    explicit VideoNode(QQuickWindow& window)
        : m_window(window)
    {
        for (QSGRectangleNode*& band : backdrops) {
            band = window.createRectangleNode();
            band->setColor(Qt::black);
            appendChildNode(band);
        }
        for (QSGImageNode*& band : pictures) {
            band = window.createImageNode();
            band->setOwnsTexture(false);
            band->setFiltering(QSGTexture::Linear);
            appendChildNode(band);
        }
        for (QSGImageNode*& corner : corners) {
            corner = window.createImageNode();
            corner->setOwnsTexture(true);
            corner->setFiltering(QSGTexture::Linear);
            corner->setTexture(blank());
            corner->setRect(QRectF());
            appendChildNode(corner);
        }
        dropPicture();
    }
    ~VideoNode() override { delete m_texture; }

    void show(QSGTexture* texture, QImage image)
    {
        setTexture(texture);
        m_image = std::move(image);
        m_showing = true;
    }
    void dropPicture()
    {
        setTexture(blank());
        m_image = QImage();
        for (QSGImageNode* band : pictures) {
            band->setRect(QRectF());
        }
        m_showing = false;
    }
    [[nodiscard]] bool showing() const { return m_showing; }
    [[nodiscard]] QSGTexture* texture() const { return m_texture; }
    [[nodiscard]] const QImage& image() const { return m_image; }

    // A corner square painted anew: black, the picture's share of it, and nothing outside the curve. `square` is in
    // the item's coordinates; `target` and `source` place the picture as the bands do.
    void paintCorner(int index, const QRectF& square, qreal radius, const QRectF& target, const QRectF& source,
        bool mirrored, qreal ratio)
    {
        const int side = std::max(1, int(std::ceil(square.width() * ratio)));
        QImage pixels(side, side, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::black);
        QPainter painter(&pixels);
        painter.scale(side / square.width(), side / square.height());
        painter.translate(-square.topLeft());
        const QRectF part = target.intersected(square);
        if (m_showing && !part.isEmpty()) {
            painter.save();
            if (mirrored) {
                painter.translate(2 * part.center().x(), 0);
                painter.scale(-1, 1);
            }
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(part, m_image, sourceOf(part, target, source, mirrored));
            painter.restore();
        }
        // The area beyond the curve, cut out with a smooth edge.
        const QPointF far(index % 2 == 0 ? square.left() : square.right() - 2 * square.width(),
            index < 2 ? square.top() : square.bottom() - 2 * square.height());
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(square);
        outside.addRoundedRect(QRectF(far, square.size() * 2), radius, radius);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(outside, Qt::black);
        painter.end();
        corners[index]->setTexture(m_window.createTextureFromImage(pixels, QQuickWindow::TextureHasAlphaChannel));
    }

    std::array<QSGRectangleNode*, 3> backdrops {};
    std::array<QSGImageNode*, 3> pictures {};
    std::array<QSGImageNode*, 4> corners {};

private:
    QSGTexture* blank() const
    {
        QImage none(1, 1, QImage::Format_RGB32);
        none.fill(Qt::black);
        return m_window.createTextureFromImage(none);
    }
    // The bands share one texture, owned here.
    void setTexture(QSGTexture* texture)
    {
        for (QSGImageNode* band : pictures) {
            band->setTexture(texture);
        }
        delete std::exchange(m_texture, texture);
    }

    QQuickWindow& m_window;
    QSGTexture* m_texture = nullptr;
    QImage m_image;
    bool m_showing = false;
};

// The rectangle moved to whole pixels of the window: at fractional positions the software renderer rounds image nodes
// and rectangle nodes apart, which would leave a line of backdrop beside the picture.
QRectF onPixels(const QRectF& rect, QPointF origin)
{
    const QRectF placed = rect.translated(origin);
    return QRectF(QPointF(std::round(placed.left()), std::round(placed.top())),
        QPointF(std::round(placed.right()), std::round(placed.bottom())))
        .translated(-origin);
}

} // namespace

VideoView::VideoView(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

VideoView::~VideoView() = default;

void VideoView::setSource(FrameSource* source)
{
    if (source == m_source.get()) {
        return;
    }
    if (m_source) {
        disconnect(m_source.get(), nullptr, this, nullptr);
    }
    m_source = source ? source->shared_from_this() : nullptr;
    m_newSource = true;
    if (m_source) {
        // Each only asks for a redraw: the frame itself is taken when the item is drawn.
        connect(m_source.get(), &FrameSource::frameReady, this, &QQuickItem::update);
        connect(m_source.get(), &FrameSource::replaced, this, &QQuickItem::update);
        connect(m_source.get(), &FrameSource::ended, this, &QQuickItem::update);
        connect(m_source.get(), &FrameSource::frameSizeChanged, this, &VideoView::frameSizeChanged);
    }
    Q_EMIT sourceChanged();
    Q_EMIT frameSizeChanged();
    update();
}

void VideoView::setFill(bool fill)
{
    if (fill != m_fill) {
        m_fill = fill;
        Q_EMIT fillChanged();
        update();
    }
}

void VideoView::setRadius(qreal radius)
{
    if (radius != m_radius) {
        m_radius = radius;
        Q_EMIT radiusChanged();
        update();
    }
}

void VideoView::setMirrored(bool mirrored)
{
    if (mirrored != m_mirrored) {
        m_mirrored = mirrored;
        Q_EMIT mirroredChanged();
        update();
    }
}

QSize VideoView::frameSize() const
{
    return m_source ? m_source->frameSize() : QSize();
}

QSGNode* VideoView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<VideoNode*>(old);
    if (!node) {
        node = new VideoNode(*window());
    }
    // The main thread waits while this runs, so the item's place in the window can be read.
    const QPointF origin = mapToScene(QPointF(0, 0));
    const Pieces pieces = piecesOf(boundingRect(), m_radius);
    for (std::size_t i = 0; i < pieces.bands.size(); ++i) {
        node->backdrops[i]->setRect(pieces.bands[i].isEmpty() ? QRectF() : onPixels(pieces.bands[i], origin));
    }

    if (std::exchange(m_newSource, false) && node->showing()) {
        node->dropPicture();
        m_shownTrack = 0;
    }
    if (m_source) {
        if (std::optional<FrameSource::TakenFrame> taken = m_source->takeFrame()) {
            QImage picture = heldPicture(taken->frame);
            if (QSGTexture* texture = picture.isNull() ? nullptr : window()->createTextureFromImage(picture)) {
                node->show(texture, std::move(picture));
                m_shownTrack = taken->track;
                m_framesShown.fetch_add(1, std::memory_order_relaxed);
            }
        }
        // Checked after the take too: the source may have moved to another track in between.
        if (node->showing() && (m_shownTrack != m_source->track() || m_source->hasEnded())) {
            node->dropPicture();
            m_shownTrack = 0;
        }
    } else if (node->showing()) {
        node->dropPicture();
    }

    QRectF target;
    QRectF source;
    if (node->showing()) {
        const VideoPlacement placement
            = VideoPlacement::of(node->texture()->textureSize(), boundingRect().size(), m_fill);
        target = onPixels(placement.target.translated(boundingRect().topLeft()), origin);
        source = placement.source;
        const QSGImageNode::TextureCoordinatesTransformMode mirror
            = m_mirrored ? QSGImageNode::MirrorHorizontally : QSGImageNode::NoTransform;
        for (std::size_t i = 0; i < pieces.bands.size(); ++i) {
            QSGImageNode* band = node->pictures[i];
            const QRectF part
                = pieces.bands[i].isEmpty() ? QRectF() : target.intersected(onPixels(pieces.bands[i], origin));
            if (part.isEmpty()) {
                band->setRect(QRectF());
                continue;
            }
            band->setSourceRect(sourceOf(part, target, source, m_mirrored));
            band->setRect(part);
            if (band->textureCoordinatesTransform() != mirror) {
                band->setTextureCoordinatesTransform(mirror);
                // Qt 6.4's image node rebuilds its geometry here but marks only the material dirty.
                band->markDirty(QSGNode::DirtyGeometry);
            }
        }
    }
    for (std::size_t i = 0; i < pieces.corners.size(); ++i) {
        if (pieces.corners[i].isEmpty()) {
            node->corners[i]->setRect(QRectF());
            continue;
        }
        const QRectF square = onPixels(pieces.corners[i], origin);
        node->paintCorner(int(i), square, std::min(m_radius, square.width()), target, source, m_mirrored,
            window()->effectiveDevicePixelRatio());
        node->corners[i]->setRect(square);
    }
    return node;
}

} // namespace lectrova
