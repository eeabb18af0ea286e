/*
 * Converts the joiner's view of a webinar, with its optional host card, between JSON and records.
 * The card has its own pair of conversions beside the webinar's, and the keys read are the same
 * ones written, so the two directions have to change together.
 */
#include "LectrovaCore/Records/PublicWebinar.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> PublicWebinar::HostCard fromJson<PublicWebinar::HostCard>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    return PublicWebinar::HostCard { r.required<QString>(QStringLiteral("name")) };
}

QJsonObject toJson(const PublicWebinar::HostCard& card)
{
    return JsonWriter().put(QStringLiteral("name"), card.name).object();
}

// Type and status are taken as plain text without a check against known values, and scheduledAt is
// not parsed here, so its original wording survives a read followed by a write.
template <> PublicWebinar fromJson<PublicWebinar>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    PublicWebinar webinar;
    webinar.id = r.required<QString>(QStringLiteral("id"));
    webinar.type = r.required<QString>(QStringLiteral("type"));
    webinar.title = r.required<QString>(QStringLiteral("title"));
    webinar.scheduledAt = r.required<QString>(QStringLiteral("scheduledAt"));
    webinar.durationMinutes = r.required<qint64>(QStringLiteral("durationMinutes"));
    webinar.status = r.required<QString>(QStringLiteral("status"));
    // The host is the one field requested as optional; code using the record has to test it before
    // reading the name.
    webinar.host = r.optional<PublicWebinar::HostCard>(QStringLiteral("host"));
    return webinar;
}

QJsonObject toJson(const PublicWebinar& webinar)
{
    return JsonWriter()
        .put(QStringLiteral("id"), webinar.id)
        .put(QStringLiteral("type"), webinar.type)
        .put(QStringLiteral("title"), webinar.title)
        .put(QStringLiteral("scheduledAt"), webinar.scheduledAt)
        .put(QStringLiteral("durationMinutes"), webinar.durationMinutes)
        .put(QStringLiteral("status"), webinar.status)
        .put(QStringLiteral("host"), webinar.host)
        .object();
}

} // namespace lectrova
