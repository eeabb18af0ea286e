#pragma once

#include "LectrovaCore/Records/WebinarListItem.h"

namespace lectrova {

// The answer to scheduling: the webinar just created.
struct WebinarEnvelope {
    WebinarListItem webinar;
};

template <> WebinarEnvelope fromJson<WebinarEnvelope>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const WebinarEnvelope& envelope);

} // namespace lectrova
