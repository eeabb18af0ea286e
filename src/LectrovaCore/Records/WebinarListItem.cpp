/*
 * Converts one webinar of a host's list between JSON and its record, and answers simple questions
 * about it from the stored text. The start time, the live state and the replay kind are worked out
 * from scheduledAt, status and type at each call, so they follow a changed field with nothing to
 * refresh.
 */
#include "LectrovaCore/Records/WebinarListItem.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Text/DateTimeText.h"

namespace lectrova {

// The parser's result is passed on as it is; callers have to handle an empty optional.
std::optional<QDateTime> WebinarListItem::startsAt() const
{
    return ISO8601::parse(scheduledAt);
}

// Looks at the status, not the type, although both can hold the word "live". A webinar of type
// "live" that has another status is not live here.
bool WebinarListItem::isLive() const
{
    return status == QLatin1String("live");
}

// Depends on the type alone, so a replay that is running is true for this and for isLive: type
// "simulive" with status "live". The comparison is exact, including case.
bool WebinarListItem::isReprisa() const
{
    return type == QLatin1String("simulive");
}

// The first six fields are requested as required, the rest as optional. An optional count or flag
// that is absent therefore stays distinct from 0 or false, and callers choose what absence means.
template <> WebinarListItem fromJson<WebinarListItem>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    WebinarListItem item;
    item.id = r.required<QString>(QStringLiteral("id"));
    item.type = r.required<QString>(QStringLiteral("type"));
    item.title = r.required<QString>(QStringLiteral("title"));
    item.scheduledAt = r.required<QString>(QStringLiteral("scheduledAt"));
    item.durationMinutes = r.required<qint64>(QStringLiteral("durationMinutes"));
    item.status = r.required<QString>(QStringLiteral("status"));
    item.registeredCount = r.optional<qint64>(QStringLiteral("registeredCount"));
    item.maxAttendees = r.optional<qint64>(QStringLiteral("maxAttendees"));
    item.registrationUrl = r.optional<QString>(QStringLiteral("registrationUrl"));
    item.registrationRequired = r.optional<bool>(QStringLiteral("registrationRequired"));
    item.isRecurring = r.optional<bool>(QStringLiteral("isRecurring"));
    item.recurrenceText = r.optional<QString>(QStringLiteral("recurrenceText"));
    item.joinCode = r.optional<QString>(QStringLiteral("joinCode"));
    item.slug = r.optional<QString>(QStringLiteral("slug"));
    return item;
}

// Optionals are handed to the writer unopened, and scheduledAt goes out as the text that came in
// rather than a reformatted date.
QJsonObject toJson(const WebinarListItem& item)
{
    return JsonWriter()
        .put(QStringLiteral("id"), item.id)
        .put(QStringLiteral("type"), item.type)
        .put(QStringLiteral("title"), item.title)
        .put(QStringLiteral("scheduledAt"), item.scheduledAt)
        .put(QStringLiteral("durationMinutes"), item.durationMinutes)
        .put(QStringLiteral("status"), item.status)
        .put(QStringLiteral("registeredCount"), item.registeredCount)
        .put(QStringLiteral("maxAttendees"), item.maxAttendees)
        .put(QStringLiteral("registrationUrl"), item.registrationUrl)
        .put(QStringLiteral("registrationRequired"), item.registrationRequired)
        .put(QStringLiteral("isRecurring"), item.isRecurring)
        .put(QStringLiteral("recurrenceText"), item.recurrenceText)
        .put(QStringLiteral("joinCode"), item.joinCode)
        .put(QStringLiteral("slug"), item.slug)
        .object();
}

} // namespace lectrova
