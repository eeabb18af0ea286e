#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace lectrova {

// How the presenter's own camera picture is placed with the content they share.
enum class PresenterLayout {
    contentOnly, // the content alone, unchanged
    background, // the presenter cut out of their surroundings, standing in the lower right of the content
    shoulder, // the camera in a white-framed 4:3 box in the lower right corner
    sideBySide, // the content on the left, the camera on the right, over a near-black ground
};

namespace presenterLayout {

// In the order the sharing interface offers them.
inline constexpr std::array<PresenterLayout, 4> allCases { PresenterLayout::contentOnly, PresenterLayout::background,
    PresenterLayout::shoulder, PresenterLayout::sideBySide };

// Each case's text is its own name.
[[nodiscard]] QString rawValue(PresenterLayout layout);
// Exactly one of the four texts (letter case counts) gives its case; any other text gives nothing.
[[nodiscard]] std::optional<PresenterLayout> fromRawValue(const QString& text);

} // namespace presenterLayout

// Hashes by the case's text, so the layout can key Qt's and the standard library's hashed containers.
[[nodiscard]] size_t qHash(PresenterLayout layout, size_t seed = 0) noexcept;

} // namespace lectrova

template <> struct std::hash<lectrova::PresenterLayout> {
    size_t operator()(lectrova::PresenterLayout layout) const noexcept { return lectrova::qHash(layout); }
};
