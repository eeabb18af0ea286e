#pragma once

#include "LectrovaCore/Records/PollSetQuestion.h"
#include "LectrovaCore/Records/PollSetQuestionResult.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// A poll set running, or run, in this room. Identified by `id` (the run, not the set).
struct RoomPollSet {
    QString id;
    QString setId;
    QString name;
    bool quiz = false;
    QList<PollSetQuestion> questions;
    QString status; // "live" while answers are taken; anything else is closed
    bool resultsShared = false;
    qint64 responseCount = 0;
    std::optional<QList<PollSetQuestionResult>> results;

    bool operator==(const RoomPollSet&) const = default;
};

template <> RoomPollSet fromJson<RoomPollSet>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const RoomPollSet& set);

} // namespace lectrova
