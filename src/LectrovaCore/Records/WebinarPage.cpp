/*
 * Converts one page of a webinar list between JSON and its record. The three counters are copied
 * as received: nothing here compares them with each other or with the number of items.
 */
#include "LectrovaCore/Records/WebinarPage.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> WebinarPage fromJson<WebinarPage>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    WebinarPage page;
    page.items = r.requiredArray<WebinarListItem>(QStringLiteral("items"));
    page.page = r.required<qint64>(QStringLiteral("page"));
    page.pageSize = r.required<qint64>(QStringLiteral("pageSize"));
    page.total = r.required<qint64>(QStringLiteral("total"));
    return page;
}

QJsonObject toJson(const WebinarPage& page)
{
    return JsonWriter()
        .put(QStringLiteral("items"), page.items)
        .put(QStringLiteral("page"), page.page)
        .put(QStringLiteral("pageSize"), page.pageSize)
        .put(QStringLiteral("total"), page.total)
        .object();
}

} // namespace lectrova
