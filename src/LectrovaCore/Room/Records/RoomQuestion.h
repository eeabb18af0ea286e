#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lectrova {

// One question of the questions-and-answers; `id` is its identity. A changed question arrives whole.
struct RoomQuestion {
    QString id;
    std::optional<QString> askerId;
    QString askerName;
    QString question;
    bool isAnonymous = false;
    QString status; // "answered", "dismissed"; any other text counts as open
    std::optional<QString> answer;
    qint64 upvotes = 0;
    double createdAt = 0;

    friend bool operator==(const RoomQuestion& a, const RoomQuestion& b);
};

template <> RoomQuestion fromJson<RoomQuestion>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const RoomQuestion& question);

} // namespace lectrova
