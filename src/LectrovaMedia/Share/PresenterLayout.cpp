/*
 * Turns layouts into texts and back, and hashes them by text. rawValue is the single table that
 * the other two functions rest on.
 */
#include "LectrovaMedia/Share/PresenterLayout.h"

#include <QHashFunctions>

namespace lectrova {

namespace presenterLayout {

QString rawValue(PresenterLayout layout)
{
    switch (layout) {
    case PresenterLayout::contentOnly: return QStringLiteral("contentOnly");
    case PresenterLayout::background: return QStringLiteral("background");
    case PresenterLayout::shoulder: return QStringLiteral("shoulder");
    case PresenterLayout::sideBySide: return QStringLiteral("sideBySide");
    }
    return {};
}

std::optional<PresenterLayout> fromRawValue(const QString& text)
{
    // Searching through rawValue keeps both directions in step, but a layout absent from allCases
    // would never be found.
    for (const PresenterLayout layout : allCases) {
        if (rawValue(layout) == text) {
            return layout;
        }
    }
    return std::nullopt;
}

} // namespace presenterLayout

size_t qHash(PresenterLayout layout, size_t seed) noexcept
{
    return qHash(presenterLayout::rawValue(layout), seed);
}

} // namespace lectrova
