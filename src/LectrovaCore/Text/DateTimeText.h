#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace lectrova {

// The one place where points in time become ISO 8601 texts and back.
// Reading takes the internet date-time form only: "YYYY-MM-DDTHH:MM:SS", an optional fraction of a second,
// and "Z" or a "+HH:MM"/"-HH:MM" offset. Writing gives UTC with "Z" and no fraction.
class ISO8601 {
public:
    ISO8601() = delete;

    // Absent when the text is not a full date-time with a zone designator. The result is in UTC.
    // Fractions finer than a millisecond are cut off (the precision of QDateTime).
    [[nodiscard]] static std::optional<QDateTime> parse(const QString& text);

    // "2027-01-01T10:00:00Z": UTC, fraction cut off. An invalid QDateTime, or one whose UTC year lies outside
    // 0001 to 9999, gives an empty text: the form has four-digit years only, so nothing else would read back.
    [[nodiscard]] static QString string(const QDateTime& time);
};

} // namespace lectrova
