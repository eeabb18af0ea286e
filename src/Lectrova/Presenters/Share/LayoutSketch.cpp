/*
 * Holds the presenter layouts on offer and computes the miniature of each as rectangles scaled to
 * the given area. shapes passes its name through shown first, so an unknown name is drawn as
 * content only, the same layout shown reports for it.
 */
#include "Lectrova/Presenters/Share/LayoutSketch.h"

namespace lectrova::LayoutSketch {

QList<Choice> choices()
{
    return { { QStringLiteral("contentOnly"), QStringLiteral("Content only") },
        { QStringLiteral("background"), QStringLiteral("As background") },
        { QStringLiteral("shoulder"), QStringLiteral("Over the shoulder") },
        { QStringLiteral("sideBySide"), QStringLiteral("Side by side") } };
}

QString shown(const QString& stored)
{
    for (const Choice& choice : choices()) {
        if (choice.layout == stored) {
            return stored;
        }
    }
    return QStringLiteral("contentOnly");
}

QString hint(bool layoutApplies)
{
    return layoutApplies
        ? QStringLiteral("Layouts with you in the picture need your video on. Viewers get one picture with you in it.")
        : QStringLiteral("Presenter layouts apply to a screen, a window or a portion of the screen.");
}

QList<Shape> shapes(const QString& layout, QSizeF size, bool large)
{
    const double inset = large ? 14 : 0;
    // The inset is taken from both sides: a large 200 x 120 area leaves 172 x 92 at (14, 14).
    const QRectF r(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
    const double w = r.width();
    const double h = r.height();
    const QString name = shown(layout);
    if (name == QLatin1String("background")) {
        // The person is a square measured by height alone, standing on the bottom edge: in 160 x
        // 100 it is 62 wide at (85, 38).
        return { { Shape::sheet, r },
            { Shape::person, QRectF(r.right() - 0.75 * h, r.bottom() - 0.62 * h, 0.62 * h, 0.62 * h) } };
    }
    if (name == QLatin1String("shoulder")) {
        // The box ends 0.04 w from the right and 0.06 h from the bottom. The person, drawn after
        // it, takes the middle 60% of its width and 76% of its height.
        const QRectF box(r.right() - 0.34 * w, r.bottom() - 0.46 * h, 0.3 * w, 0.4 * h);
        return { { Shape::sheet, r }, { Shape::shoulder, box },
            { Shape::person,
                box.adjusted(0.2 * box.width(), 0.12 * box.height(), -0.2 * box.width(), -0.12 * box.height()) } };
    }
    if (name == QLatin1String("sideBySide")) {
        // Across the width: sheet 62%, gap 6%, person 30%, and 2% left free.
        return { { Shape::sheet, QRectF(r.left(), r.top() + 0.1 * h, 0.62 * w, 0.8 * h) },
            { Shape::person, QRectF(r.left() + 0.68 * w, r.top() + 0.2 * h, 0.3 * w, 0.6 * h) } };
    }
    return { { Shape::sheet, r.adjusted(0.08 * w, 0.1 * h, -0.08 * w, -0.1 * h) } };
}

} // namespace lectrova::LayoutSketch
