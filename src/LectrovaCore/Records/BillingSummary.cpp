/*
 * Converts the billing answer to and from JSON.
 */
#include "LectrovaCore/Records/BillingSummary.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> BillingSummary fromJson<BillingSummary>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    // Read as optional, so nullopt (no answer given) stays distinct from an explicit false.
    return BillingSummary { r.optional<bool>(QStringLiteral("canCreateWebinars")) };
}

QJsonObject toJson(const BillingSummary& summary)
{
    return JsonWriter().put(QStringLiteral("canCreateWebinars"), summary.canCreateWebinars).object();
}

} // namespace lectrova
