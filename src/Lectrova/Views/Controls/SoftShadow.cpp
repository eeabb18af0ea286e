/*
 * Builds a shadow by drawing the rounded shape as an alpha mask, blurring the mask and cutting a
 * filled colour picture with it. Finished pictures sit in a cache shared by all shadows, keyed by
 * everything that affects the result, so a repaint with equal values skips the blur. Property
 * changes emit shapeChanged(), which the constructor ties to update().
 */
#include "Lectrova/Views/Controls/SoftShadow.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace lectrova {

namespace {

// One pass of a box blur of `radius` over a line of `count` values `stride` apart.
void boxBlurLine(uchar* line, int count, int stride, int radius, std::vector<int>& scratch)
{
    if (radius <= 0 || count <= 0) {
        return;
    }
    // The line is overwritten in place, so the sums must come from a copy of its old values. The
    // caller's buffer is reused from line to line.
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        scratch[std::size_t(i)] = line[i * stride];
    }
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        sum += (i >= 0 && i < count) ? scratch[std::size_t(i)] : 0;
    }
    for (int i = 0; i < count; ++i) {
        line[i * stride] = uchar(sum / window);
        const int out = i - radius;
        const int in = i + radius + 1;
        sum -= (out >= 0) ? scratch[std::size_t(out)] : 0;
        sum += (in < count) ? scratch[std::size_t(in)] : 0;
    }
}

// Three box passes each way come close to a Gaussian of standard deviation `sigma`.
void gaussianBlur(QImage& alpha, qreal sigma)
{
    // Picks the box width whose three passes match sigma. For sigma 3 this is sqrt(37) / 2, about
    // 3.04, so the radius is 3 and the window 7.
    const int radius = int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0));
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < alpha.height(); ++y) {
            boxBlurLine(alpha.scanLine(y), alpha.width(), 1, radius, scratch);
        }
        for (int x = 0; x < alpha.width(); ++x) {
            // A column steps by bytesPerLine(), not width(), because scan lines may be padded.
            boxBlurLine(alpha.bits() + x, alpha.height(), int(alpha.bytesPerLine()), radius, scratch);
        }
    }
}

QImage shadowPicture(QSize size, qreal margin, qreal radius, qreal blur, const QColor& color)
{
    using Key = QString;
    static QCache<Key, QImage> cache(64);
    const Key key = QStringLiteral("%1x%2/%3/%4/%5/%6")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(margin)
                        .arg(radius)
                        .arg(blur)
                        .arg(color.name(QColor::HexArgb));
    if (const QImage* cached = cache.object(key)) {
        return *cached;
    }
    QImage alpha(size, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        // The inner scope ends the painter before the mask is blurred.
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(QPointF(0, 0), QSizeF(size)).adjusted(margin, margin, -margin, -margin), radius, radius);
        painter.fillPath(shape, QColor(0, 0, 0, 255));
    }
    gaussianBlur(alpha, blur / 2.0);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    {
        QPainter painter(&picture);
        // DestinationIn scales the colour by the mask's alpha: a colour of alpha 60 under a mask
        // value of 128 ends near 30.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }
    // The cache owns the new image. The caller gets its own QImage sharing the pixels, so a later
    // eviction does not affect it.
    cache.insert(key, new QImage(picture));
    return picture;
}

} // namespace

SoftShadow::SoftShadow(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &SoftShadow::shapeChanged, this, [this] { update(); });
}

void SoftShadow::setColor(const QColor& color)
{
    if (color != m_color) {
        m_color = color;
        Q_EMIT shapeChanged();
    }
}

void SoftShadow::setRadius(qreal radius)
{
    if (radius != m_radius) {
        m_radius = radius;
        Q_EMIT shapeChanged();
    }
}

void SoftShadow::setBlur(qreal blur)
{
    if (blur != m_blur) {
        m_blur = blur;
        Q_EMIT shapeChanged();
    }
}

qreal SoftShadow::margin() const
{
    // The default blur of 6 gives 9, which is as far as three passes of radius 3 can spread.
    return std::ceil(m_blur * 1.5);
}

void SoftShadow::paint(QPainter* painter)
{
    // Rounds up so that a fractional item size is still fully covered.
    const QSize size(int(std::ceil(width())), int(std::ceil(height())));
    if (size.isEmpty()) {
        return;
    }
    painter->drawImage(0, 0, shadowPicture(size, margin(), m_radius, m_blur, m_color));
}

} // namespace lectrova
