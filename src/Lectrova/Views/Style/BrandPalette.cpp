/*
 * Forwards each colour role to the presenters' Brand class, so the views and the C++ code share
 * one set of values and none is stored here. Inside these functions Brand means that C++ class,
 * not the QML singleton of the same name.
 */
#include "Lectrova/Views/Style/BrandPalette.h"

#include "Lectrova/Presenters/Look/Brand.h"

namespace lectrova {

QColor BrandPalette::navy() const
{
    return Brand::navy();
}
QColor BrandPalette::blue() const
{
    return Brand::blue();
}
QColor BrandPalette::action() const
{
    return Brand::action();
}
QColor BrandPalette::orange() const
{
    return Brand::orange();
}
QColor BrandPalette::pageBg() const
{
    return Brand::pageBg();
}
QColor BrandPalette::border() const
{
    return Brand::border();
}
QColor BrandPalette::secondary() const
{
    return Brand::secondary();
}
QColor BrandPalette::stage() const
{
    return Brand::stage();
}
QColor BrandPalette::stageMuted() const
{
    return Brand::stageMuted();
}
QColor BrandPalette::danger() const
{
    return Brand::danger();
}
QColor BrandPalette::live() const
{
    return Brand::live();
}
QColor BrandPalette::success() const
{
    return Brand::success();
}

// Both arguments pass through unchecked; limits on `opacity` are left to Brand::faded.
QColor BrandPalette::faded(const QColor& color, qreal opacity) const
{
    return Brand::faded(color, opacity);
}

} // namespace lectrova
