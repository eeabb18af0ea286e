#pragma once

#include "LectrovaMedia/Effects/CameraEffects.h"
#include "LectrovaMedia/Effects/PixelBufferPool.h"
#include "LectrovaMedia/Share/PresenterLayout.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace lectrova {

// Draws the picture sent as the screen track from the latest shared content and the presenter's latest camera
// frame, placed by a PresenterLayout. All sizes are fractions of the content's, so the drawing scales with the
// shared screen. One compositor belongs to one screen capture and is called from its queue only.
class PresenterCompositor {
public:
    // Where a layout puts things on a content of W × H, in picture coordinates (origin top left, y downwards).
    struct Geometry {
        std::optional<QColor> ground; // painted over the whole picture first
        QRectF content; // where the content is drawn
        std::optional<QRectF> frame; // the white frame drawn under the camera box
        QRectF cameraArea; // the rectangle the camera is placed in
        QRectF camera; // where the camera picture lands (may overflow cameraArea, which then crops it)
        bool cropCamera = false;
    };

    // Without a mask source, the built-in person model serves (loaded on the first `background` frame).
    explicit PresenterCompositor(CameraEffects::MaskSource maskSource = {});

    // The content itself when the layout is contentOnly, there is no camera, or no output buffer can be had;
    // otherwise a new picture of the content's size.
    [[nodiscard]] QImage compose(const QImage& content, const std::optional<QImage>& camera, PresenterLayout layout);

    [[nodiscard]] static Geometry geometry(PresenterLayout layout, QSizeF content, QSizeF camera);
    // Scaled by the smaller ratio and centred: the whole image shows.
    [[nodiscard]] static QRectF fit(QSizeF image, const QRectF& in);
    // Scaled by the larger ratio and centred: the rectangle is covered (and the overflow cut off).
    [[nodiscard]] static QRectF fill(QSizeF image, const QRectF& in);

    static QColor frameColour() { return QColor::fromRgbF(1, 1, 1, 0.9f); }
    static QColor groundColour() { return QColor::fromRgbF(0.07f, 0.07f, 0.08f); }

    [[nodiscard]] QSize poolSize() const { return m_pool.size(); }
    [[nodiscard]] int poolGeneration() const { return m_pool.generation(); }

private:
    // The camera picture scaled to `size`, with the surroundings transparent where the mask says so.
    [[nodiscard]] QImage cutOut(const QImage& camera, QSize size);

    PixelBufferPool m_pool;
    CameraEffects::MaskSource m_masks;
};

} // namespace lectrova
