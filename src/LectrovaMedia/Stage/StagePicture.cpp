/*
 * Draws the stage from the newest frame of each tapped track. setScene() decides which tracks have
 * a tap, and render() then reads whatever frames the taps hold at that moment, so it never waits
 * for a track. It chooses among three layouts: the screen with one person, up to four people in
 * tiles, or just names when no frame has come. Name tags are drawn once and cached, since the same
 * ones return in picture after picture.
 */
#include "LectrovaMedia/Stage/StagePicture.h"

#include "LectrovaMedia/Share/PresenterCompositor.h"
#include "LectrovaMedia/Stage/FrameTap.h"
#include "LectrovaMedia/Stage/StageTrack.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lectrova {

StagePicture::StagePicture() = default;

StagePicture::~StagePicture()
{
    detachAll();
}

QColor StagePicture::groundColour()
{
    return QColor::fromRgbF(0.05f, 0.05f, 0.06f);
}

void StagePicture::setScene(const Scene& scene)
{
    if (!scene.screen) {
        m_screenTap.reset();
    } else if (!m_screenTap || m_screenTap->track() != scene.screen) {
        // The old tap leaves its track before the new one attaches; the assignment alone would do
        // it the other way round.
        m_screenTap.reset();
        m_screenTap = std::make_unique<FrameTap>(scene.screen);
    }

    std::vector<Entry> taps;
    std::vector<Entry> old = std::move(m_taps);
    for (const Person& person : scene.people) {
        Entry entry { person.name, nullptr };
        if (person.track) {
            for (Entry& previous : old) {
                // Reusing the tap keeps its last frame, so a person does not vanish from the
                // picture while the next frame is awaited.
                if (previous.tap && previous.tap->track() == person.track) {
                    entry.tap = previous.tap;
                    break;
                }
            }
            if (!entry.tap) {
                entry.tap = std::make_shared<FrameTap>(person.track);
            }
        }
        taps.push_back(std::move(entry));
    }
    // Old taps that the new scene does not use leave their tracks when the last reference goes.
    for (Entry& previous : old) {
        // Compares taps, not people: a tap now listed under another name or position is still in
        // use and must stay attached.
        const bool kept = std::any_of(taps.begin(), taps.end(), [&](const Entry& e) { return e.tap == previous.tap; });
        if (previous.tap && !kept) {
            previous.tap->detach();
        }
    }
    m_taps = std::move(taps);
}

void StagePicture::detachAll()
{
    if (m_screenTap) {
        m_screenTap->detach();
        m_screenTap.reset();
    }
    for (Entry& entry : m_taps) {
        if (entry.tap) {
            entry.tap->detach();
        }
    }
    m_taps.clear();
}

// One element per person in stage order, with null for a person without a track.
std::vector<const FrameTap*> StagePicture::personTaps() const
{
    std::vector<const FrameTap*> taps;
    for (const Entry& entry : m_taps) {
        taps.push_back(entry.tap.get());
    }
    return taps;
}

std::vector<QRectF> StagePicture::tiles(int people)
{
    switch (std::clamp(people, 0, 4)) {
    case 0: return {};
    case 1: return { QRectF(0, 0, width, height) };
    case 2: {
        // Three gaps of 12 leave 1244 for two tiles. They are 16:9 and centred vertically, at y =
        // 185.0625.
        const double w = (width - 36) / 2.0; // 622
        const double h = w * 9 / 16; // 349.875
        const double y = (height - h) / 2;
        return { QRectF(12, y, w, h), QRectF(24 + w, y, w, h) };
    }
    default: {
        const double w = (width - 36) / 2.0; // 622
        const double h = (height - 36) / 2.0; // 342
        std::vector<QRectF> grid { QRectF(12, 12, w, h), QRectF(24 + w, 12, w, h), QRectF(12, 24 + h, w, h),
            QRectF(24 + w, 24 + h, w, h) };
        // Three people use the same grid as four, and the lower right tile stays empty.
        grid.resize(people >= 4 ? 4 : 3);
        return grid;
    }
    }
}

// The size comes first and cannot contain the bar, so different pairs never share a key. Whole
// sizes get a decimal: size 13 with "Ann" gives "13.0|Ann", and 12.5 gives "12.5|Ann".
QString StagePicture::tagKey(const QString& text, double size)
{
    QString number = QString::number(size, 'g', 15);
    if (!number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e'))) {
        number += QLatin1String(".0");
    }
    return number + QLatin1Char('|') + text;
}

QImage StagePicture::tag(const QString& text, double size)
{
    const QString key = tagKey(text, size);
    if (const auto found = m_tags.constFind(key); found != m_tags.constEnd()) {
        return *found;
    }
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    // The padding grows with the text: at size 30 it is 15 on the left and right, and half of that
    // above and below.
    const double p = size * 0.5;
    const double textWidth = metrics.horizontalAdvance(text);
    const double textHeight = metrics.height();
    QImage image(
        int(std::ceil(textWidth + 2 * p)), int(std::ceil(textHeight + p)), QImage::Format_ARGB32_Premultiplied);
    // QImage is null for an empty or impossible size. The null result is cached too, and returning
    // here avoids painting on it.
    if (image.isNull()) {
        m_tags.insert(key, QImage());
        return {};
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(image.rect()), 6, 6);
    painter.fillPath(plate, QColor::fromRgbF(0, 0, 0, 0.62f));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text's box sits p / 2 above the bottom edge.
    const double top = image.height() - p * 0.5 - textHeight;
    painter.drawText(QPointF(p, top + metrics.ascent()), text);
    painter.end();
    m_tags.insert(key, image);
    return image;
}

void StagePicture::drawTag(QPainter& painter, const QString& name, double size, const QRectF& box)
{
    if (name.isEmpty()) {
        return;
    }
    const QImage image = tag(name, size);
    // 10 pixels in from the box's lower-left corner.
    painter.drawImage(QPointF(box.left() + 10, box.bottom() - 10 - image.height()), image);
}

QImage StagePicture::picture()
{
    // The new image's pixels are uninitialised; render() covers them all with the ground colour
    // first.
    QImage canvas(width, height, QImage::Format_RGB32);
    render(canvas);
    return canvas;
}

void StagePicture::render(QImage& canvas)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRect(0, 0, width, height), groundColour());

    struct Shown {
        QString name;
        QImage image;
    };
    // Only people with a frame take part, each name beside its image. The copies share pixel data
    // with the taps and stay valid when a track delivers a newer frame during drawing.
    std::vector<Shown> shown;
    for (const Entry& entry : m_taps) {
        if (entry.tap) {
            if (auto pixels = entry.tap->pixels()) {
                shown.push_back({ entry.name, std::move(*pixels) });
            }
        }
    }

    const auto fillInto = [&](const QImage& image, const QRectF& box) {
        painter.save();
        // Keeps the image inside its box; restore() then lifts the clip for the tags and the next
        // tiles.
        painter.setClipRect(box);
        painter.drawImage(PresenterCompositor::fill(image.size(), box), image);
        painter.restore();
    };

    if (m_screenTap) {
        // A shared screen that has sent no frame yet falls through to the layouts below.
        if (const auto screen = m_screenTap->pixels()) {
            painter.drawImage(PresenterCompositor::fit(screen->size(), QRectF(0, 0, width, height)), *screen);
            // Beside a screen there is room for one person, the first in stage order who has a
            // frame.
            if (!shown.empty()) {
                const QRectF box = screenPersonBox();
                fillInto(shown.front().image, box);
                drawTag(painter, shown.front().name, 13, box);
            }
            return;
        }
    }

    if (!shown.empty()) {
        // People after the fourth with a frame are left out. Someone alone gets the larger tag, 18
        // instead of 13.
        const int n = std::min<int>(int(shown.size()), 4);
        const auto boxes = tiles(n);
        for (int i = 0; i < n; ++i) {
            fillInto(shown[i].image, boxes[i]);
            drawTag(painter, shown[i].name, n == 1 ? 18 : 13, boxes[i]);
        }
        return;
    }

    // No frame at all: the first three names stand in the middle, so Ann, Bo, Cy and Di show as
    // "Ann, Bo, Cy".
    QStringList names;
    for (const Entry& entry : m_taps) {
        if (names.size() == 3) {
            break;
        }
        names.append(entry.name);
    }
    const QString text = names.join(QLatin1String(", "));
    if (!text.isEmpty()) {
        const QImage image = tag(text, 30);
        painter.drawImage(QPointF((width - image.width()) / 2.0, (height - image.height()) / 2.0), image);
    }
}

} // namespace lectrova
