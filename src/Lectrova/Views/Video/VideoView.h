#pragma once

#include "LectrovaMedia/Video/FrameSource.h"

#include <QQuickItem>
#include <QSize>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

namespace lectrova {

// Draws the newest picture of one frame source: a camera preview, the own camera or share, or a pulled remote
// video. Only the newest frame is kept; it is taken and uploaded as a texture on the render thread when the item is
// drawn, so the main thread only schedules the redraw. Fill crops the picture to the item, fit shows all of it with
// black bars; mirrored flips it left to right. A frame of a track the source no longer shows (replaced, ended, or
// the source itself swapped) is never drawn: the item shows black until the next track's first frame.
// Works with the OpenGL and the software scene graph alike.
class VideoView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lectrova::FrameSource* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    // Rounds the picture and its black backdrop to this corner radius; outside the corners the item draws nothing,
    // so whatever lies below shows there.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The size of the source's current track's pictures; empty before its first frame.
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY frameSizeChanged)

public:
    explicit VideoView(QQuickItem* parent = nullptr);
    ~VideoView() override;

    [[nodiscard]] FrameSource* source() const { return m_source.get(); }
    // The view keeps the source alive while it shows it.
    void setSource(FrameSource* source);
    [[nodiscard]] bool fill() const { return m_fill; }
    void setFill(bool fill);
    [[nodiscard]] bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] QSize frameSize() const;
    // How many frames have been drawn so far (any thread): what a benchmark or a probe counts.
    [[nodiscard]] quint64 framesShown() const { return m_framesShown.load(std::memory_order_relaxed); }

Q_SIGNALS:
    void sourceChanged();
    void fillChanged();
    void mirroredChanged();
    void radiusChanged();
    void frameSizeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    std::shared_ptr<FrameSource> m_source;
    bool m_fill = true;
    bool m_mirrored = false;
    qreal m_radius = 0;
    // Render thread (while the main thread waits for the scene graph's sync): the track whose picture is shown,
    // and whether the source changed since the last draw.
    quint64 m_shownTrack = 0;
    bool m_newSource = false;
    std::atomic<quint64> m_framesShown { 0 };
};

} // namespace lectrova
