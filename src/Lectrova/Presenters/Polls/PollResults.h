#pragma once

#include "LectrovaCore/Records/PollSetQuestion.h"
#include "LectrovaCore/Records/PollSetQuestionResult.h"

#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// One option with its count, its percentage and a bar in proportion.
struct ResultBar {
    QString text;
    qint64 count = 0;
    qint64 total = 0;
    bool correct = false; // a right answer of a quiz
    bool mine = false; // one of the viewer's own choices

    // The share of the total; 0 without a total. Counts beyond the total (or below zero) print as sent, but the
    // bar stays inside its track.
    [[nodiscard]] double fraction() const;
    // The percentage, halves away from zero; as computed, not clamped.
    [[nodiscard]] qint64 percent() const;
    // "3 · 60%".
    [[nodiscard]] QString countLabel() const;
};

// The results of a poll set, question by question.
struct SetResults {
    enum class Kind { choice, rating, typed };

    // One column of a rating's distribution.
    struct Column {
        double height = 0; // of the 40-point box, from 0 to 1
        QString label; // "3 · 2": the rating and its count
    };

    struct Block {
        QString questionId;
        QString header; // "1. " and the question
        QString answered; // "4 of 9 answered": the question's answers of the whole set's responses
        Kind kind = Kind::typed;
        QList<ResultBar> bars; // choice
        QString average; // rating: "4.3", or "–" without one
        QString outOf; // rating: "out of 5"
        QList<Column> columns; // rating
        QList<PollSetQuestionResult::Typed> texts; // typed answers the viewer may read
        std::optional<QString> typedSummary; // "No answers yet" or "5 typed answers (only the host sees them)"
    };

    // The most rating values a question shows; a scale beyond it is taken as this.
    static constexpr qint64 largestScale = 10;

    QList<Block> blocks;

    [[nodiscard]] static SetResults of(
        const QList<PollSetQuestion>& questions, const QList<PollSetQuestionResult>& results, qint64 responses);
    // The number of rating values a scale shows: at least `least`, at most `largestScale`.
    [[nodiscard]] static qint64 ratingValues(qint64 scale, qint64 least);
    // A section title of the polls views: the whole text upper-cased.
    [[nodiscard]] static QString label(const QString& title) { return title.toUpper(); }
    // "1 vote", "12 votes"; the same for responses and questions.
    [[nodiscard]] static QString counted(qint64 count, const QString& singular);
};

} // namespace lectrova
