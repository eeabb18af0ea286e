/*
 * Converts a single webinar wrapped in an object under one key, leaving the webinar's own fields
 * to the list item's conversions.
 */
#include "LectrovaCore/Records/WebinarEnvelope.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> WebinarEnvelope fromJson<WebinarEnvelope>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    return WebinarEnvelope { r.required<WebinarListItem>(QStringLiteral("webinar")) };
}

QJsonObject toJson(const WebinarEnvelope& envelope)
{
    return JsonWriter().put(QStringLiteral("webinar"), envelope.webinar).object();
}

} // namespace lectrova
