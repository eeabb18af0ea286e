/*
 * Passes QML's requests for the icon font's family and glyphs on to Symbols.
 */
#include "Lectrova/Views/Style/Icons.h"

#include "Lectrova/Presenters/Look/Symbols.h"

namespace lectrova {

QString Icons::family() const
{
    return Symbols::family();
}

QString Icons::glyph(const QString& name) const
{
    return Symbols::glyph(name);
}

} // namespace lectrova
