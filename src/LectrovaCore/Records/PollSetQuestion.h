#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace lectrova {

// One question of a poll set. Identified by `id`. All nine keys are required in JSON, whatever the kind.
struct PollSetQuestion {
    QString id;
    QString type; // "single", "multiple", "short", "long" or "rating" (case-sensitive)
    QString text;
    bool required = false;
    QList<QString> options;
    QList<qint64> correct; // indexes into options
    qint64 minChars = 0;
    qint64 maxChars = 0;
    qint64 scale = 0;

    [[nodiscard]] bool isChoice() const; // "single" or "multiple"
    [[nodiscard]] bool isText() const; // "short" or "long"

    bool operator==(const PollSetQuestion&) const = default;
};

template <> PollSetQuestion fromJson<PollSetQuestion>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PollSetQuestion& question);

} // namespace lectrova
