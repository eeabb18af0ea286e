#pragma once

#include <QString>

namespace lectrova {

// The first `count` user-perceived characters of `text`: a letter with its combining marks, or an emoji, counts
// once, so a cut never splits one. The whole text when it is shorter.
[[nodiscard]] QString firstCharacters(const QString& text, int count);

} // namespace lectrova
