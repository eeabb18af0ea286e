#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The result of one question of a running poll set.
struct PollSetQuestionResult {
    // One typed answer.
    struct Typed {
        QString name;
        QString text;
        bool operator==(const Typed&) const = default;
    };

    QString q; // the question's id
    qint64 answered = 0;
    QList<qint64> counts; // per option index for a choice question
    std::optional<double> average; // mean rating of a rating question
    QList<Typed> texts;

    bool operator==(const PollSetQuestionResult&) const = default;
};

template <>
PollSetQuestionResult::Typed fromJson<PollSetQuestionResult::Typed>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PollSetQuestionResult::Typed& typed);
template <> PollSetQuestionResult fromJson<PollSetQuestionResult>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const PollSetQuestionResult& result);

} // namespace lectrova
