#include "Lectrova/Presenters/Look/AvatarLook.h"

#include "Lectrova/Presenters/Look/Brand.h"
#include "LectrovaCore/Text/FirstCharacters.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace lectrova::AvatarLook {

QString initials(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString result;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        result += firstCharacters(words.at(i), 1);
    }
    result = result.toUpper();
    return result.isEmpty() ? QStringLiteral("?") : result;
}

int paletteIndex(const QString& name)
{
    // Wrapping addition, as a 64-bit signed sum would be: the sum of a real name never comes near the limit.
    std::uint64_t sum = 0;
    for (const char32_t scalar : name.toUcs4()) {
        sum += scalar;
    }
    return int(std::llabs(std::int64_t(sum)) % 5);
}

QColor color(const QString& name)
{
    static const std::array<QColor, 5> palette {
        Brand::blue(),
        Brand::orange(),
        QColor(26, 127, 75),
        QColor(139, 92, 246),
        QColor(14, 116, 144),
    };
    return palette.at(std::size_t(paletteIndex(name)));
}

} // namespace lectrova::AvatarLook
