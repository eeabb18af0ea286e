#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace lectrova {

// Where the floating backstage monitor sits over the stage and how big it is: 16:9 content under a title bar, kept
// inside the stage, its place remembered as fractions of the stage. All lengths are in the stage's coordinates.
struct MonitorGeometry {
    static constexpr double header = 26; // the title bar's height
    static constexpr double minWidth = 200;
    static constexpr double margin = 12; // the smallest gap to the stage's edges

    // The remembered place: left and top as fractions of the stage's width and height (negative: none), the width
    // as a fraction of the stage's width (0 or less: none).
    struct Place {
        double x = -1;
        double y = -1;
        double w = 0;

        friend bool operator==(const Place&, const Place&) = default;
    };

    // The widest the monitor may be: its content no taller than the stage allows, no wider than the stage, and
    // never below the smallest width.
    [[nodiscard]] static double maxWidth(QSizeF stage);
    // The monitor's rectangle: the remembered one, kept between the margin and the bottom-right default place; the
    // default (up to 320 wide, in the bottom-right corner) when no left edge or width is remembered.
    [[nodiscard]] static QRectF frame(QSizeF stage, const Place& stored);
    [[nodiscard]] static bool isLarge(const QRectF& frame, QSizeF stage);
    // What to remember for a rectangle; none for a stage without area.
    [[nodiscard]] static std::optional<Place> store(const QRectF& frame, QSizeF stage);

    // A move by the drag's translation from where the drag began.
    [[nodiscard]] static QRectF moved(const QRectF& start, QPointF translation);
    // A resize from the grip at the top-left corner: dragging left grows it; the bottom-right corner stays.
    [[nodiscard]] static QRectF resized(const QRectF& start, double dx, QSizeF stage);
    // The size button: large becomes small (0.32 of the stage) and small becomes large (0.7), bottom-right kept.
    [[nodiscard]] static QRectF toggled(const QRectF& current, QSizeF stage);

    [[nodiscard]] static QString sizeSymbol(bool large);
    [[nodiscard]] static QString sizeTip(bool large);
};

} // namespace lectrova
