#pragma once

#include <QColor>
#include <QString>

namespace lectrova {

// What a person's initials badge shows: up to two initials and a colour picked from the name.
namespace AvatarLook {

// The first character of the first two words (split at spaces only), upper-cased; "?" when there is none.
[[nodiscard]] QString initials(const QString& name);
// The palette index, 0 to 4: the sum of the name's Unicode scalar values, modulo 5.
[[nodiscard]] int paletteIndex(const QString& name);
[[nodiscard]] QColor color(const QString& name);

} // namespace AvatarLook

} // namespace lectrova
