/*
 * Stands in for a real stream with one painted frame. Loading marks the item ready and presents
 * the frame; the other instructions just change the values that report() returns, so the position
 * moves on a seek and not with time.
 */
#include "Lectrova/Snapshots/StillStreamPlayer.h"

#include "LectrovaMedia/Video/ImageFrame.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace lectrova {

namespace {

// Colour bars with the film's position written over them, as the stand-in's recording looks.
QImage stillPicture()
{
    QImage picture(640, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    const QColor bars[] = { QColor(192, 192, 192), QColor(192, 192, 0), QColor(0, 192, 192), QColor(0, 192, 0),
        QColor(192, 0, 192), QColor(192, 0, 0), QColor(0, 0, 192) };
    const int count = static_cast<int>(std::size(bars));
    for (int i = 0; i < count; ++i) {
        // Both edges are computed from the full width, so rounding leaves no gaps: the first bar
        // spans 0 to 91, the third 182 to 274, and the last ends at 640.
        const int left = picture.width() * i / count;
        const int right = picture.width() * (i + 1) / count;
        painter.fillRect(left, 0, right - left, picture.height() * 3 / 4, bars[i]);
    }
    painter.fillRect(0, picture.height() * 3 / 4, picture.width(), picture.height() / 4, QColor(16, 16, 16));
    QFont font;
    font.setPixelSize(56);
    painter.setFont(font);
    const QRect box(0, picture.height() / 3, picture.width(), 80);
    painter.fillRect(box.adjusted(picture.width() / 6, 4, -picture.width() / 6, -4), QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("0:00:42.000"));
    return picture;
}

} // namespace

void StillStreamPlayer::load(const QUrl&)
{
    m_media.item = ReprisaMedia::Item::ready;
    // The feed is new for each load, while frames() keeps returning the same source.
    m_feed = m_frames->replace();
    m_feed->present(frameOfImage(stillPicture()));
}

void StillStreamPlayer::unload()
{
    m_media.item = ReprisaMedia::Item::none;
    // No feed exists until something has been loaded.
    if (m_feed) {
        m_feed->end();
    }
}

} // namespace lectrova
