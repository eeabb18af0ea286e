/*
 * Builds the share sheet's tiles, reads the picked tile's id back into an action, and works out
 * the rectangle for a portion. The id alone carries the choice: "d" and a display id, "w" and a
 * window id, "cam:" and a camera id, or a fixed word, and layoutApplies, canShare and dispatch all
 * test that text, so the builders and these tests must change together. For a portion, dragged
 * makes the rectangle and accepted judges its size from the screen's own corner, while portionOf
 * expects desktop coordinates, so the screen's position has to be added in between.
 */
#include "Lectrova/Presenters/Share/SharePickerRules.h"

#include <QLineF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace lectrova {

namespace SharePickerRules {

QString screenTitle(int index, int count)
{
    if (count < 2) {
        return QStringLiteral("Entire screen");
    }
    return QStringLiteral("Screen ") + QString::number(index + 1);
}

QString sizeText(QSizeF size)
{
    return QString::number(qRound64(size.width())) + QStringLiteral(" x ") + QString::number(qRound64(size.height()));
}

QList<Tile> screenTiles(const QList<QSizeF>& sizes, const QList<int>& displayIds)
{
    QList<Tile> tiles;
    // Sizes and ids are paired by position and surplus entries of the longer list are dropped. The
    // titles use this count too: three sizes with one id give a single "Entire screen".
    const int count = static_cast<int>(std::min(sizes.size(), displayIds.size()));
    for (int index = 0; index < count; ++index) {
        tiles.append({ QStringLiteral("d") + QString::number(displayIds[index]), screenTitle(index, count),
            sizeText(sizes[index]) });
    }
    return tiles;
}

QList<ListedWindow> shareableWindows(const QList<ListedWindow>& windows, qint64 ownProcessId)
{
    QList<ListedWindow> kept;
    for (const ListedWindow& window : windows) {
        const bool hasOwner = !window.owner.isEmpty() || !window.ownerClass.isEmpty();
        // An id of 0 means unknown, so without the first test a caller passing 0 would lose every
        // window that does not tell its process.
        const bool own = ownProcessId != 0 && window.processId == ownProcessId;
        // Both limits are strict: a window exactly 200 wide is left out. Either an owner name or a
        // class is enough to count as owned.
        if (hasOwner && window.normal && window.size.width() > 200 && window.size.height() > 140 && !own
            && !window.title.isEmpty()) {
            kept.append(window);
        }
    }
    // The sort has to be stable, since windows of one owner compare equal and should stay in the
    // order the desktop gave.
    std::stable_sort(kept.begin(), kept.end(), [](const ListedWindow& a, const ListedWindow& b) {
        if (a.onScreen != b.onScreen) {
            return a.onScreen;
        }
        // Plain code-unit order: capitals before small letters, whatever the locale says.
        return QString::compare(a.owner, b.owner, Qt::CaseSensitive) < 0;
    });
    // Cut only after sorting, so the lowest ranked go: of 30 windows the last 6 are dropped,
    // hidden ones before any on screen.
    if (kept.size() > windowLimit) {
        kept.resize(windowLimit);
    }
    return kept;
}

QList<Tile> windowTiles(const QList<ListedWindow>& windows)
{
    QList<Tile> tiles;
    for (const ListedWindow& window : windows) {
        tiles.append({ QStringLiteral("w") + QString::number(window.id), window.title, window.owner });
    }
    return tiles;
}

Extra whiteboard()
{
    return { QStringLiteral("whiteboard"), QStringLiteral("pencil.and.scribble"), QStringLiteral("Whiteboard"),
        QStringLiteral("A blank board in its own window. Only you can draw on it.") };
}

QList<Extra> others(const QList<Camera>& cameras, bool sample)
{
    QList<Extra> extras;
    extras.append({ QStringLiteral("video"), QStringLiteral("film"), QStringLiteral("Video file"),
        QStringLiteral("Pick a video on this computer. Viewers get its own picture and sound, smoother than sharing "
                       "a player window.") });
    for (const Camera& camera : cameras) {
        // One camera gets the general title; with two or more, each tile needs its own name to be
        // told apart. The help text names the camera either way.
        extras.append({ QStringLiteral("cam:") + camera.id, QStringLiteral("camera.on.rectangle"),
            cameras.size() >= 2 ? camera.name : QStringLiteral("Second camera"),
            camera.name
                + QStringLiteral(": a document camera or a phone. It fills the stage; your own video stays in its "
                                 "tile.") });
    }
    // The placeholder keeps a second camera visible as a possibility; canShare refuses its id and
    // dispatch does nothing with it.
    if (cameras.isEmpty() && !sample) {
        extras.append({ QStringLiteral("nocam"), QStringLiteral("camera.on.rectangle"), QStringLiteral("Second camera"),
            QStringLiteral("Connect another camera (a document camera, or a phone used as a camera) and open this "
                           "window again.") });
    }
    if (sample) {
        extras.append({ QStringLiteral("cam:sample"), QStringLiteral("camera.on.rectangle"),
            QStringLiteral("Second camera"), QString() });
    }
    extras.append({ QStringLiteral("sound"), QStringLiteral("speaker.wave.2.fill"), QStringLiteral("Computer audio"),
        QStringLiteral("Viewers hear what your computer plays, with no picture.") });
    extras.append({ QStringLiteral("portion"), QStringLiteral("rectangle.dashed"), QStringLiteral("Portion of screen"),
        QStringLiteral("Drag a rectangle on your main screen. Only what is inside it is shared.") });
    return extras;
}

bool layoutApplies(const std::optional<QString>& selected)
{
    if (!selected) {
        return false;
    }
    const QString& id = *selected;
    // Only the first letter is tested, so "whiteboard" must be excluded by name. A new fixed id
    // starting with "d" or "w" would be taken for a screen or a window here.
    return id.startsWith(QLatin1Char('d')) || (id.startsWith(QLatin1Char('w')) && id != QLatin1String("whiteboard"))
        || id == QLatin1String("portion");
}

bool canShare(bool checking, const std::optional<QString>& selected)
{
    // The check that a tile is selected must stay ahead of the dereference.
    return !checking && selected && *selected != QLatin1String("nocam");
}

Action dispatch(const QString& selected, const QList<Camera>& cameras)
{
    // Tested before the "cam:" prefix, so the sample tile never reaches the search through the
    // cameras.
    if (selected == QLatin1String("nocam") || selected == QLatin1String("cam:sample")) {
        return Action::nothing;
    }
    if (selected == QLatin1String("whiteboard")) {
        return Action::whiteboard;
    }
    if (selected == QLatin1String("sound")) {
        return Action::sound;
    }
    if (selected == QLatin1String("video")) {
        return Action::videoFile;
    }
    if (selected == QLatin1String("portion")) {
        return Action::portion;
    }
    if (selected.startsWith(QLatin1String("cam:"))) {
        for (const Camera& camera : cameras) {
            if (QStringLiteral("cam:") + camera.id == selected) {
                return Action::camera;
            }
        }
    }
    // What is left are the screen and window ids, along with a camera id that the list does not
    // hold.
    return Action::listed;
}

qint64 framesPerSecond(bool video, qint64 storedRate)
{
    // Video ignores the stored rate altogether. Otherwise a stored 0 or negative rate becomes 1,
    // and there is no upper limit.
    return video ? 30 : std::max<qint64>(1, storedRate);
}

QRectF portionOf(const QRectF& dragged, const QRect& screen)
{
    const QRectF clamped = dragged.intersected(QRectF(screen));
    if (clamped.isEmpty()) {
        return {};
    }
    // Rounds down to a multiple of 2, so 301.5 becomes 300 and a side shorter than 2 becomes 0.
    const auto even = [](double length) { return std::floor(length / 2) * 2; };
    const double x = std::round(clamped.x() - screen.x());
    const double y = std::round(clamped.y() - screen.y());
    // Rounding the corner up can leave less room than the clamped width, so each side is limited
    // again to what remains. On a 1920 x 1080 screen at (1920, 0), a drag at (2020.4, 50.6) of
    // 301.5 x 201 gives (100, 51) and 300 x 200.
    return { x, y, even(std::min(clamped.width(), screen.width() - x)),
        even(std::min(clamped.height(), screen.height() - y)) };
}

int screenHolding(const QList<QRect>& frames, const QRect& frame)
{
    for (int index = 0; index < frames.size(); ++index) {
        // Sharing an edge is not enough, so a frame that ends where the next screen begins does
        // not match that screen.
        if (frames[index].intersects(frame)) {
            return index;
        }
    }
    return -1;
}

} // namespace SharePickerRules

namespace PortionRules {

std::optional<QRectF> dragged(QPointF start, QPointF now)
{
    // Measures the straight line, not each side: a move of 3 by 3 is about 4.24 long and counts,
    // while 3 by 0 does not. A level drag can therefore give a rectangle without height, which
    // accepted turns down.
    if (QLineF(start, now).length() < dragThreshold) {
        return std::nullopt;
    }
    // Taking the smaller coordinates as the corner keeps both sides from going negative: from (50,
    // 80) to (10, 20) gives (10, 20) and 40 x 60.
    return QRectF(QPointF(std::min(start.x(), now.x()), std::min(start.y(), now.y())),
        QSizeF(std::abs(now.x() - start.x()), std::abs(now.y() - start.y())));
}

bool accepted(const QRectF& rect, QSizeF screen)
{
    // Clamping comes before measuring, so only the part on the screen counts: 300 wide from x 1800
    // on a 1920 wide screen leaves 120 and is refused. Exactly 160 x 120 is accepted.
    const QRectF clamped = rect.intersected(QRectF(QPointF(0, 0), screen));
    return clamped.width() >= minimumWidth && clamped.height() >= minimumHeight;
}

} // namespace PortionRules

} // namespace lectrova
