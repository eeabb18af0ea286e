#pragma once

#include "LectrovaCore/Records/WebinarListItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace lectrova {

// The texts of the home page's header.
namespace HomeText {

// "Good morning" from 5 to 11, "Good afternoon" from 12 to 16, "Good evening" otherwise (hour 0 to 23);
// "Good afternoon" when the hour is unknown.
[[nodiscard]] QString greeting(std::optional<int> hour);
// The first word of a name split at spaces; none for no name or a name of spaces.
[[nodiscard]] std::optional<QString> firstName(const std::optional<QString>& name);
// "Good morning, Tara", or the greeting alone without a first name.
[[nodiscard]] QString title(std::optional<int> hour, const std::optional<QString>& name);

// What the rest of today holds: a live webinar, the number of webinars still to start today, or nothing. Today
// is the day of `now` in `zone` (the computer's own).
[[nodiscard]] QString daySummary(const QList<WebinarListItem>& webinars, const QDateTime& now, const QTimeZone& zone);

// A 10-character ID as "XXX XXX XXXX"; any other text unchanged.
[[nodiscard]] QString spaced(const QString& id);

} // namespace HomeText

} // namespace lectrova
