/*
 * Gates the join sheet's Continue button, turns the entered text into either a parsed link or a
 * complaint, and lets that complaint hide the service's error while both are present.
 */
#include "Lectrova/Presenters/Main/JoinSheetRules.h"

#include "LectrovaCore/Text/TextRules.h"

namespace lectrova::JoinSheetRules {

bool canContinue(const QString& text, bool resolving)
{
    return !resolving && !TextRules::trimBlanks(text).isEmpty();
}

std::variant<DeepLink, QString> classify(const QString& text)
{
    if (auto link = DeepLink::parse(text)) {
        return *link;
    }
    return QStringLiteral("That does not look like a Lectrova link or a 10-digit ID.");
}

std::optional<QString> shownError(const std::optional<QString>& own, const std::optional<QString>& service)
{
    return own ? own : service;
}

} // namespace lectrova::JoinSheetRules
