#pragma once

#include "LectrovaCore/Records/PollSetQuestion.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// One attendee's answer to one question. Built by the polls interface, never read from JSON.
struct PollSetAnswer {
    explicit PollSetAnswer(QString q, std::optional<QList<qint64>> options = std::nullopt,
        std::optional<QString> text = std::nullopt, std::optional<qint64> rating = std::nullopt);

    [[nodiscard]] const QString& q() const { return m_q; }

    std::optional<QList<qint64>> options;
    std::optional<QString> text;
    std::optional<qint64> rating;

    // {"q": …} plus each present field (an empty list or text included).
    [[nodiscard]] QJsonObject json() const;

    // Absent when the answer is acceptable, else the code word "required" or "short".
    // Only the field that belongs to the question's kind is looked at.
    [[nodiscard]] static std::optional<QString> problem(
        const PollSetQuestion& question, const std::optional<PollSetAnswer>& answer);

    bool operator==(const PollSetAnswer&) const = default;

private:
    QString m_q; // fixed at construction
};

} // namespace lectrova
