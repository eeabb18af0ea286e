/*
 * Builds the home header's strings from values passed in: the hour, the moment and the time zone
 * are all arguments, so nothing here reads a clock. The title joins the greeting with the first
 * name, and the day summary boils the webinar list down to two counts before choosing a sentence.
 */
#include "Lectrova/Presenters/Main/HomeText.h"

#include <QStringList>

namespace lectrova::HomeText {

QString greeting(std::optional<int> hour)
{
    if (!hour) {
        return QStringLiteral("Good afternoon");
    }
    if (*hour >= 5 && *hour <= 11) {
        return QStringLiteral("Good morning");
    }
    if (*hour >= 12 && *hour <= 16) {
        return QStringLiteral("Good afternoon");
    }
    return QStringLiteral("Good evening");
}

std::optional<QString> firstName(const std::optional<QString>& name)
{
    if (!name) {
        return std::nullopt;
    }
    const QStringList words = name->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return std::nullopt;
    }
    return words.first();
}

QString title(std::optional<int> hour, const std::optional<QString>& name)
{
    const auto first = firstName(name);
    return first ? greeting(hour) + QStringLiteral(", ") + *first : greeting(hour);
}

QString daySummary(const QList<WebinarListItem>& webinars, const QDateTime& now, const QTimeZone& zone)
{
    const QDate today = now.toTimeZone(zone).date();
    int live = 0;
    int later = 0;
    for (const WebinarListItem& item : webinars) {
        if (item.isLive()) {
            ++live;
            // A live webinar is not counted as later too, whatever its start time says.
            continue;
        }
        const auto start = item.startsAt();
        // Both dates are taken in the same zone: at +05:30, a start at 20:00 UTC falls at 01:30
        // the next day.
        if (start && start->toTimeZone(zone).date() == today && *start > now) {
            ++later;
        }
    }
    if (live > 0) {
        return QStringLiteral("You have a webinar live right now.");
    }
    if (later > 0) {
        return QString::number(later) + (later == 1 ? QStringLiteral(" webinar") : QStringLiteral(" webinars"))
            + QStringLiteral(" scheduled for later today.");
    }
    return QStringLiteral("Nothing scheduled for the rest of today.");
}

QString spaced(const QString& id)
{
    if (id.size() != 10) {
        return id;
    }
    // "0123456789" becomes "012 345 6789"; only the length is checked, not that the characters are
    // digits.
    return id.left(3) + QLatin1Char(' ') + id.mid(3, 3) + QLatin1Char(' ') + id.right(4);
}

} // namespace lectrova::HomeText
