#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace lectrova {

// What the share sheet lists and how its tiles turn into a share: plain rules over the desktop's listing.
namespace SharePickerRules {

// One window as the desktop lists it, in the desktop's own order.
struct ListedWindow {
    quint64 id = 0;
    QString title;
    QString owner; // the owning program's name; empty when the window names none
    QString ownerClass; // the program's class (what tells programs apart)
    qint64 processId = 0; // 0 when the window does not tell
    bool normal = true; // an ordinary application window (not a dock, panel, desktop or menu)
    QSizeF size;
    bool onScreen = true;
};

// One screen or window tile.
struct Tile {
    QString id;
    QString title;
    QString subtitle;

    friend bool operator==(const Tile&, const Tile&) = default;
};

// A tile that is neither a screen nor a window.
struct Extra {
    QString id;
    QString icon;
    QString title;
    QString help;

    friend bool operator==(const Extra&, const Extra&) = default;
};

// A camera that could be shared as a second camera.
struct Camera {
    QString id;
    QString name;
};

inline constexpr int windowLimit = 24;

// "Entire screen" with fewer than two screens, else "Screen " and the position from 1.
[[nodiscard]] QString screenTitle(int index, int count);
// "2560 x 1440".
[[nodiscard]] QString sizeText(QSizeF size);
[[nodiscard]] QList<Tile> screenTiles(const QList<QSizeF>& sizes, const QList<int>& displayIds);

// The windows worth offering, best first and at most windowLimit: titled, ordinary, larger than 200 x 140, not
// this program's own; on-screen before hidden, then by the owner's name in plain (case-sensitive) text order,
// the desktop's order kept between equals.
[[nodiscard]] QList<ListedWindow> shareableWindows(const QList<ListedWindow>& windows, qint64 ownProcessId);
[[nodiscard]] QList<Tile> windowTiles(const QList<ListedWindow>& windows);

[[nodiscard]] Extra whiteboard();
// The "Other" section: the video file, one tile per camera (or the placeholder), computer audio and a portion.
[[nodiscard]] QList<Extra> others(const QList<Camera>& cameras, bool sample);

// Presenter layouts apply to a screen, a window (not the whiteboard) or a portion.
[[nodiscard]] bool layoutApplies(const std::optional<QString>& selected);
// "Share" is on once the listing answered, a tile is picked and it is not the missing-camera placeholder.
[[nodiscard]] bool canShare(bool checking, const std::optional<QString>& selected);

// What the Share action does with the selected tile.
enum class Action { nothing, whiteboard, sound, videoFile, portion, camera, listed };
[[nodiscard]] Action dispatch(const QString& selected, const QList<Camera>& cameras);

// The frame rate of a screen, window or portion share: 30 when optimised for video, else the stored rate, at
// least 1.
[[nodiscard]] qint64 framesPerSecond(bool video, qint64 storedRate);

// A rectangle dragged on a screen (both in desktop coordinates, top-left origin) as the capture's source
// rectangle, measured from the screen's top-left corner: clamped to the screen first, both sides rounded down to
// even numbers. Empty when nothing of it lies on the screen.
[[nodiscard]] QRectF portionOf(const QRectF& dragged, const QRect& screen);

// The first index whose frame meets the given one; -1 when none.
[[nodiscard]] int screenHolding(const QList<QRect>& frames, const QRect& frame);

} // namespace SharePickerRules

} // namespace lectrova

namespace lectrova::PortionRules {

// A drag's rectangle from its start to where the pointer is, either way round; none below the drag threshold.
inline constexpr double dragThreshold = 4;
inline constexpr double minimumWidth = 160;
inline constexpr double minimumHeight = 120;

[[nodiscard]] std::optional<QRectF> dragged(QPointF start, QPointF now);
// A released rectangle finishes the selection when, clamped to its screen, it is at least 160 x 120.
[[nodiscard]] bool accepted(const QRectF& rect, QSizeF screen);

} // namespace lectrova::PortionRules
