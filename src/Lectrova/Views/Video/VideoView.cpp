#include "Lectrova/Views/Video/VideoView.h"

#include "Lectrova/Presenters/Video/VideoPlacement.h"
#include "LectrovaMedia/Video/FrameSource.h"
#include "LectrovaMedia/Video/MappedFrame.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>

#include <cmath>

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

// A black backdrop with the picture over it. Both nodes stay in the tree for the node's whole life (the software
// renderer misplaces an image node added to a tree already shown); without a picture, the picture node holds a
// one-pixel texture and covers nothing.
class VideoNode : public QSGNode {
public:
    explicit VideoNode(QQuickWindow& window)
        : backdrop(window.createRectangleNode())
        , picture(window.createImageNode())
        , m_window(window)
    {
        backdrop->setColor(Qt::black);
        appendChildNode(backdrop);
        picture->setOwnsTexture(true);
        picture->setFiltering(QSGTexture::Linear);
        dropPicture();
        appendChildNode(picture);
    }

    void show(QSGTexture* texture)
    {
        picture->setTexture(texture);
        m_showing = true;
    }
    void dropPicture()
    {
        QImage none(1, 1, QImage::Format_RGB32);
        none.fill(Qt::black);
        picture->setTexture(m_window.createTextureFromImage(none));
        picture->setRect(QRectF());
        m_showing = false;
    }
    [[nodiscard]] bool showing() const { return m_showing; }

    QSGRectangleNode* backdrop;
    QSGImageNode* picture;

private:
    QQuickWindow& m_window;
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
    node->backdrop->setRect(onPixels(boundingRect(), origin));

    if (std::exchange(m_newSource, false) && node->showing()) {
        node->dropPicture();
        m_shownTrack = 0;
    }
    if (m_source) {
        if (std::optional<FrameSource::TakenFrame> taken = m_source->takeFrame()) {
            const QImage picture = heldPicture(taken->frame);
            if (QSGTexture* texture = picture.isNull() ? nullptr : window()->createTextureFromImage(picture)) {
                node->show(texture);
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

    if (node->showing()) {
        const VideoPlacement placement
            = VideoPlacement::of(node->picture->texture()->textureSize(), boundingRect().size(), m_fill);
        node->picture->setSourceRect(placement.source);
        node->picture->setRect(onPixels(placement.target.translated(boundingRect().topLeft()), origin));
        const QSGImageNode::TextureCoordinatesTransformMode mirror
            = m_mirrored ? QSGImageNode::MirrorHorizontally : QSGImageNode::NoTransform;
        if (node->picture->textureCoordinatesTransform() != mirror) {
            node->picture->setTextureCoordinatesTransform(mirror);
            // Qt 6.4's image node rebuilds its geometry here but marks only the material dirty.
            node->picture->markDirty(QSGNode::DirtyGeometry);
        }
    }
    return node;
}

} // namespace lectrova
