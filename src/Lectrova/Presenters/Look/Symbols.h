#pragma once

#include <QString>
#include <QStringList>

namespace lectrova {

// The one table from the symbol names the windows use to glyphs of the Material Icons font. A name the table does
// not hold draws as the "questionmark" stand-in, never as a missing glyph box.
namespace Symbols {

// The icon font's family name.
[[nodiscard]] QString family();
// The glyph of a symbol name: one character of the icon font.
[[nodiscard]] QString glyph(const QString& name);
// Whether the table holds the name.
[[nodiscard]] bool knows(const QString& name);
// Every name in the table.
[[nodiscard]] QStringList names();

} // namespace Symbols

} // namespace lectrova
