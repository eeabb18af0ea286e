/*
 * Turns the poll presenters' values into QVariantMaps and QVariantLists that QML can read by key.
 * The results of a question set are walked block by block: a block's bars go through bars() and
 * bar(), its columns and typed answers are mapped in place. The functions keep no state, and enum
 * values leave here as plain words, so the keys and words written below are what the views depend
 * on.
 */
#include "Lectrova/Views/Polls/PollMaps.h"

namespace lectrova::PollMaps {

QVariant text(const std::optional<QString>& text)
{
    // An optional that holds an empty string still gives a valid QVariant with that string; only
    // nullopt gives the invalid one.
    return text ? QVariant(*text) : QVariant();
}

QVariantMap bar(const ResultBar& bar)
{
    return { { QStringLiteral("text"), bar.text }, { QStringLiteral("label"), bar.countLabel() },
        { QStringLiteral("fraction"), bar.fraction() }, { QStringLiteral("correct"), bar.correct },
        { QStringLiteral("mine"), bar.mine } };
}

QVariantList bars(const QList<ResultBar>& bars)
{
    QVariantList out;
    for (const ResultBar& b : bars) {
        out.append(bar(b));
    }
    return out;
}

QVariantMap results(const SetResults& results)
{
    QVariantList blocks;
    for (const SetResults::Block& block : results.blocks) {
        QVariantList columns;
        for (const SetResults::Column& column : block.columns) {
            columns.append(
                QVariantMap { { QStringLiteral("height"), column.height }, { QStringLiteral("label"), column.label } });
        }
        QVariantList texts;
        for (const PollSetQuestionResult::Typed& typed : block.texts) {
            texts.append(
                QVariantMap { { QStringLiteral("name"), typed.name }, { QStringLiteral("text"), typed.text } });
        }
        // A kind that is neither choice nor rating comes out as "typed".
        const char* kind = block.kind == SetResults::Kind::choice ? "choice"
            : block.kind == SetResults::Kind::rating              ? "rating"
                                                                  : "typed";
        // The map has the same keys whatever the kind of block, so bars, columns and texts can be
        // read without asking first. A missing summary becomes an empty string here, not the null
        // that text() would give.
        blocks.append(QVariantMap { { QStringLiteral("id"), block.questionId },
            { QStringLiteral("header"), block.header }, { QStringLiteral("answered"), block.answered },
            { QStringLiteral("kind"), QString::fromLatin1(kind) }, { QStringLiteral("bars"), bars(block.bars) },
            { QStringLiteral("average"), block.average }, { QStringLiteral("outOf"), block.outOf },
            { QStringLiteral("columns"), columns }, { QStringLiteral("texts"), texts },
            { QStringLiteral("summary"), block.typedSummary.value_or(QString()) } });
    }
    return { { QStringLiteral("blocks"), blocks } };
}

QVariantMap button(const PollButton& button, const QString& key)
{
    const char* look = button.look == PollButton::primary ? "primary"
        : button.look == PollButton::secondary            ? "secondary"
                                                          : "danger";
    return { { QStringLiteral("text"), button.text }, { QStringLiteral("icon"), button.icon },
        { QStringLiteral("look"), QString::fromLatin1(look) }, { QStringLiteral("enabled"), button.enabled },
        { QStringLiteral("help"), button.help }, { QStringLiteral("key"), key } };
}

} // namespace lectrova::PollMaps
