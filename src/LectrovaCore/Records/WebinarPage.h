#pragma once

#include "LectrovaCore/Records/WebinarListItem.h"

#include <QList>

namespace lectrova {

// One page of a webinar list. The counters must be present although nothing acts on them.
struct WebinarPage {
    QList<WebinarListItem> items;
    qint64 page = 0;
    qint64 pageSize = 0;
    qint64 total = 0;
};

template <> WebinarPage fromJson<WebinarPage>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const WebinarPage& page);

} // namespace lectrova
