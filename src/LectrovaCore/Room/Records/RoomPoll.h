#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// A single-question poll while it runs and after it ended; `id` is its identity. A changed poll arrives whole.
struct RoomPoll {
    // One option; `id` keys its count in `tallies` and is what votes and `correctOptionIds` name.
    struct Option {
        QString id;
        QString text;

        friend bool operator==(const Option& a, const Option& b);
    };

    QString id;
    QString question;
    QList<Option> options;
    QString status; // "live" or "ended"
    QHash<QString, qint64> tallies; // votes per option id; ids without options are kept as sent
    qint64 totalVotes = 0;
    bool resultsPublic = false;
    bool allowMultiple = false;
    std::optional<QList<QString>> correctOptionIds; // absent or empty: not a quiz
    std::optional<double> closesAt; // ms since the epoch; absent: no timer

    friend bool operator==(const RoomPoll& a, const RoomPoll& b);
};

template <> RoomPoll::Option fromJson<RoomPoll::Option>(const QJsonValue& value, const QString& path);
template <> RoomPoll fromJson<RoomPoll>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const RoomPoll::Option& option);
QJsonObject toJson(const RoomPoll& poll);

} // namespace lectrova
