#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace lectrova {

// The presenter layouts as the share sheet offers them, and the miniature that shows each.
namespace LayoutSketch {

struct Choice {
    QString layout; // the layout's stored name
    QString title;
};

// In the order of the sheet's grid, row by row.
[[nodiscard]] QList<Choice> choices();
// A stored name that names no layout shows content only.
[[nodiscard]] QString shown(const QString& stored);
// The line under the layout tiles.
[[nodiscard]] QString hint(bool layoutApplies);

struct Shape {
    enum Kind { sheet, shoulder, person };
    Kind kind;
    QRectF rect; // from the sketch's top-left corner

    friend bool operator==(const Shape&, const Shape&) = default;
};

// The shapes of one layout's sketch, back to front, in a w x h area; the large (preview) form is inset by 14.
[[nodiscard]] QList<Shape> shapes(const QString& layout, QSizeF size, bool large);

} // namespace LayoutSketch

} // namespace lectrova
