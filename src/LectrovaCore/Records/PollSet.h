#pragma once

#include "LectrovaCore/Records/PollSetQuestion.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// A prepared series of questions (a survey or a quiz). Identified by `id`.
struct PollSet {
    QString id;
    QString name;
    bool quiz = false;
    QList<PollSetQuestion> questions;
    std::optional<QString> updatedAt; // as the service wrote it; not interpreted

    // The object sent as "set" in the launch command.
    [[nodiscard]] QJsonObject json() const;

    bool operator==(const PollSet&) const = default;
};

template <> PollSet fromJson<PollSet>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PollSet& set);

} // namespace lectrova
