/*
 * Judges a notice by its wording alone: how the text starts or ends picks the icon, and its length
 * picks between the caller's two waits.
 */
#include "Lectrova/Presenters/Look/ToastRules.h"

#include "LectrovaCore/Text/TextRules.h"

namespace lectrova::ToastRules {

bool isSuccess(const QString& text)
{
    return text.endsWith(QLatin1String("copied.")) || text.startsWith(QLatin1String("Opened"));
}

std::chrono::milliseconds waitFor(
    const QString& text, std::chrono::milliseconds shortWait, std::chrono::milliseconds longWait)
{
    return TextRules::characterCount(text) > 70 ? longWait : shortWait;
}

} // namespace lectrova::ToastRules
