/*
 * Turns the counts of a poll set into blocks ready to draw, with the texts already composed. Each
 * question is paired with its result by id and becomes bars, rating columns or typed answers
 * according to its type. A question without a result still gets a block, with zero counts, so the
 * list keeps the questions' order and numbering.
 */
#include "Lectrova/Presenters/Polls/PollResults.h"

#include <algorithm>
#include <cmath>

namespace lectrova {

namespace {

// The pointer leads into `results`, so it holds only while that list lives unchanged; null means
// no result for the question.
const PollSetQuestionResult* resultFor(const QList<PollSetQuestionResult>& results, const QString& questionId)
{
    const auto found = std::find_if(
        results.cbegin(), results.cend(), [&](const PollSetQuestionResult& r) { return r.q == questionId; });
    return found == results.cend() ? nullptr : &*found;
}

qint64 countAt(const PollSetQuestionResult* result, qint64 position)
{
    // A missing result or a counts list shorter than the options reads as 0, so callers need no
    // check of their own.
    return result && position >= 0 && position < result->counts.size() ? result->counts.at(position) : 0;
}

} // namespace

double ResultBar::fraction() const
{
    return total >= 1 ? std::clamp(static_cast<double>(count) / static_cast<double>(total), 0.0, 1.0) : 0.0;
}

qint64 ResultBar::percent() const
{
    // Each option is rounded alone, so three options with 1 of 3 show 33% each and add up to 99. A
    // count of 5 out of 4 gives 125, while `fraction` stops at 1.
    return total >= 1 ? std::llround(static_cast<double>(count) / static_cast<double>(total) * 100) : 0;
}

QString ResultBar::countLabel() const
{
    return QString::number(count) + QStringLiteral(" · ") + QString::number(percent()) + QLatin1Char('%');
}

QString SetResults::counted(qint64 count, const QString& singular)
{
    return QString::number(count) + QLatin1Char(' ') + singular + (count == 1 ? QString() : QStringLiteral("s"));
}

qint64 SetResults::ratingValues(qint64 scale, qint64 least)
{
    // `least` must not exceed `largestScale`, as `std::clamp` requires ordered bounds.
    return std::clamp(scale, least, largestScale);
}

SetResults SetResults::of(
    const QList<PollSetQuestion>& questions, const QList<PollSetQuestionResult>& results, qint64 responses)
{
    SetResults out;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const PollSetQuestion& q = questions.at(i);
        const PollSetQuestionResult* result = resultFor(results, q.id);
        const qint64 answered = result ? result->answered : 0;
        Block block;
        block.questionId = q.id;
        block.header = QString::number(i + 1) + QStringLiteral(". ") + q.text;
        block.answered = QString::number(answered) + QStringLiteral(" of ") + QString::number(responses)
            + QStringLiteral(" answered");
        if (q.isChoice()) {
            block.kind = Kind::choice;
            for (qsizetype k = 0; k < q.options.size(); ++k) {
                // The total is the answers to this question, not the set's responses: 3 of 5
                // answers show 60% even when 9 people responded. `mine` is false because no
                // viewer's vote is passed in.
                block.bars.append({ q.options.at(k), countAt(result, k), answered, q.correct.contains(k), false });
            }
        } else if (q.type == QLatin1String("rating")) {
            block.kind = Kind::rating;
            block.average = result && result->average ? QString::number(*result->average, 'f', 1) : QStringLiteral("–");
            block.outOf = QStringLiteral("out of ") + QString::number(q.scale);
            // Counts start at position 0 for rating 1, hence the `k + 1` in the label. A scale of
            // 0 still draws one column.
            for (qint64 k = 0; k < ratingValues(q.scale, 1); ++k) {
                const qint64 c = countAt(result, k);
                const double height = answered >= 1 ? std::clamp(double(c) / double(answered), 0.0, 1.0) : 0.0;
                block.columns.append({ height, QString::number(k + 1) + QStringLiteral(" · ") + QString::number(c) });
            }
        } else {
            // Any type that is neither a choice nor "rating" is handled as typed answers.
            block.kind = Kind::typed;
            if (result && !result->texts.isEmpty()) {
                block.texts = result->texts;
            } else if (answered < 1) {
                block.typedSummary = QStringLiteral("No answers yet");
            } else {
                // Answers were counted but no texts came with the result, so only their number can
                // be shown.
                block.typedSummary
                    = counted(answered, QStringLiteral("typed answer")) + QStringLiteral(" (only the host sees them)");
            }
        }
        out.blocks.append(block);
    }
    return out;
}

} // namespace lectrova
