#pragma once

#include "LectrovaCore/Links/DeepLink.h"

#include <QString>

#include <optional>
#include <variant>

namespace lectrova {

// The join sheet's own rules: when Continue may run, and what a pasted text leads to.
namespace JoinSheetRules {

// Continue is enabled unless a resolution runs or the text is empty after trimming blanks.
[[nodiscard]] bool canContinue(const QString& text, bool resolving);

// The link to resolve, or the complaint shown under the field when the text is none the parser accepts.
[[nodiscard]] std::variant<DeepLink, QString> classify(const QString& text);

// The error shown under the field: the sheet's own complaint before the service's.
[[nodiscard]] std::optional<QString> shownError(
    const std::optional<QString>& own, const std::optional<QString>& service);

} // namespace JoinSheetRules

} // namespace lectrova
