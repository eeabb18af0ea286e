#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace lectrova {

// One voter of a single-question poll and the ids of the options chosen.
struct PollVoter {
    QString name;
    QList<QString> optionIds;

    bool operator==(const PollVoter&) const = default;
};

template <> PollVoter fromJson<PollVoter>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PollVoter& voter);

} // namespace lectrova
