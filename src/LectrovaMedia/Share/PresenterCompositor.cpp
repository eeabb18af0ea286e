/*
 * Combines shared content and a camera picture into one image. compose returns the content
 * untouched when there is nothing to combine; otherwise it takes a buffer from the pool, asks
 * geometry where each part goes, paints the ground or the content first and the camera last.
 * geometry is plain arithmetic over fit and fill, so a placement can be worked out without
 * painting. Only the background layout sends the camera through cutOut, which fades it by the
 * mask.
 */
#include "LectrovaMedia/Share/PresenterCompositor.h"

#include "LectrovaMedia/Effects/PersonSegmenter.h"

#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>

namespace lectrova {

PresenterCompositor::PresenterCompositor(CameraEffects::MaskSource maskSource)
    : m_masks(maskSource ? std::move(maskSource) : CameraEffects::personModel(PersonSegmenter::defaultModelPath()))
{
}

QRectF PresenterCompositor::fit(QSizeF image, const QRectF& in)
{
    // An empty image would divide by zero below; it becomes an empty rectangle at the centre.
    if (image.isEmpty()) {
        return QRectF(in.center(), QSizeF());
    }
    // 1600 × 900 into 400 × 400: the ratios are 0.25 and 0.44, and the smaller gives 400 × 225.
    const double scale = std::min(in.width() / image.width(), in.height() / image.height());
    const QSizeF size = image * scale;
    return QRectF(in.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF PresenterCompositor::fill(QSizeF image, const QRectF& in)
{
    if (image.isEmpty()) {
        return QRectF(in.center(), QSizeF());
    }
    // The same image and rectangle take 0.44 here: about 711 × 400, some 156 over on either side.
    const double scale = std::max(in.width() / image.width(), in.height() / image.height());
    const QSizeF size = image * scale;
    return QRectF(in.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

PresenterCompositor::Geometry PresenterCompositor::geometry(PresenterLayout layout, QSizeF content, QSizeF camera)
{
    const double W = content.width();
    const double H = content.height();
    Geometry g;
    g.content = QRectF(0, 0, W, H);
    switch (layout) {
    case PresenterLayout::contentOnly: break;
    case PresenterLayout::background: {
        // The presenter stands on the bottom edge, 1 % of the width from the right.
        const double h = 0.52 * H;
        const double w = camera.height() > 0 ? h * camera.width() / camera.height() : 0;
        g.cameraArea = QRectF(W - w - 0.01 * W, H - h, w, h);
        g.camera = fit(camera, g.cameraArea);
        break;
    }
    case PresenterLayout::shoulder: {
        const double o = 0.22 * W;
        const double m = 0.015 * W;
        // Content 1600 × 900: o is 352 and m is 24, so the box is 352 × 264 at (1224, 612).
        g.cameraArea = QRectF(W - o - m, H - m - 0.75 * o, o, 0.75 * o);
        g.frame = g.cameraArea.adjusted(-2, -2, 2, 2);
        g.camera = fill(camera, g.cameraArea);
        g.cropCamera = true;
        break;
    }
    case PresenterLayout::sideBySide: {
        const double m = 0.012 * W;
        const double s = 0.72 * W;
        g.ground = groundColour();
        const double h = H - 2 * m;
        // Width 1000: m is 12, so the content may span 12 to 714 and the camera 726 to 988,
        // leaving 12 between them and at both edges.
        g.content = fit(content, QRectF(m, m, s - 1.5 * m, h));
        g.cameraArea = QRectF(s + 0.5 * m, m, 0.28 * W - 1.5 * m, h);
        g.camera = fit(camera, g.cameraArea);
        break;
    }
    }
    return g;
}

QImage PresenterCompositor::cutOut(const QImage& camera, QSize size)
{
    QImage scaled = camera.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The mask is made from the unscaled camera frame, then stretched to the target size so that
    // each pixel has its own value.
    const auto mask = m_masks(camera);
    if (!mask || mask->empty()) {
        return scaled; // without a mask the whole camera rectangle shows
    }
    cv::Mat alpha;
    cv::resize(*mask, alpha, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_LINEAR);
    for (int y = 0; y < scaled.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        const quint8* a = alpha.ptr<quint8>(y);
        for (int x = 0; x < scaled.width(); ++x) {
            const QRgb p = row[x];
            const int m = a[x];
            const auto scale = [m](int v) { return (v * m + 127) / 255; };
            // The pixels are premultiplied, so colour must shrink together with alpha. Mask 255
            // keeps a pixel as it is, 0 clears it.
            row[x] = qRgba(scale(qRed(p)), scale(qGreen(p)), scale(qBlue(p)), scale(qAlpha(p)));
        }
    }
    return scaled;
}

QImage PresenterCompositor::compose(const QImage& content, const std::optional<QImage>& camera, PresenterLayout layout)
{
    if (layout == PresenterLayout::contentOnly || !camera || camera->isNull() || content.isNull()) {
        return content;
    }
    const int W = content.width();
    const int H = content.height();
    auto output = m_pool.take(W, H);
    if (!output) {
        return content;
    }
    const Geometry g = geometry(layout, content.size(), camera->size());
    QImage canvas = PixelBufferPool::writable(*output);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (g.ground) {
        painter.fillRect(canvas.rect(), *g.ground);
        painter.drawImage(g.content, content);
    } else {
        // Source mode overwrites what the buffer held, alpha included; the camera then needs
        // SourceOver to blend by its own alpha.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), content);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    switch (layout) {
    case PresenterLayout::background: {
        // Rounded outwards to whole pixels, since cutOut needs an integer size; the drawing still
        // lands on the exact rectangle.
        const QRect target = g.camera.toAlignedRect();
        if (!target.isEmpty()) {
            painter.drawImage(g.camera, cutOut(*camera, target.size()));
        }
        break;
    }
    case PresenterLayout::shoulder:
        // The frame reaches 2 pixels beyond the camera area, so it is painted before the clip that
        // trims the camera's overflow.
        painter.fillRect(*g.frame, frameColour());
        painter.setClipRect(g.cameraArea);
        painter.drawImage(g.camera, *camera);
        break;
    case PresenterLayout::sideBySide: painter.drawImage(g.camera, *camera); break;
    case PresenterLayout::contentOnly: break;
    }
    painter.end();
    return *output;
}

} // namespace lectrova
